#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kplx/decode.h"
#include "text_input.h"

namespace plothost {

class PendingFile;

// Prints the records of a job (number from 1) as the module saw them, with the stream's own field
// labels.
void print_job(std::FILE* out, int number, const kplx::decode::Job& job);

// The picture file of a page: "<stem>-<job>-<page>.png" beside the stream file.
std::string picture_path(const std::string& stream_file, int job, int page);

// The most pixels a page's picture has: a larger page gets a picture made smaller by the least
// whole factor that fits (its scale; each pixel the mean of scale x scale printed pixels). 32 Mi
// pixels, 128 MiB while the picture is made.
inline constexpr std::int64_t page_picture_pixels = std::int64_t{1} << 25;

// Writes a page picture as PNG, white where no band reached (what stays blank on paper); a scaled
// picture says its scale in the file's comment.
// It is written through the file made (not by its path) and put in place.
void write_page_picture(PendingFile& file, const kplx::decode::Picture& picture);

// Where the picture of a page (job and page from 1) goes; empty for no picture.
using PicturePath = std::function<std::string(int job, int page)>;

// What decoding with pictures gave: how many jobs and the first fault, a line for each picture
// written ("picture PATH", with the scale when it is not 1:1) and the faults of the pictures.
struct DecodedPictures {
  kplx::decode::Decoded stream;
  std::vector<std::string> written;
  std::vector<std::string> faults;
};

// Decodes the printer data of an input, block by block, writing each page's picture as soon as its
// page is decoded and letting it go, so that one page picture at most is held, of at most
// page_picture_pixels, and handing each job to job_done as soon as it is decoded (its pictures
// written), then letting it go too. Throws InputError when the input cannot be read.
DecodedPictures decode_with_pictures(const InputFile& in, const PicturePath& path,
                                     const kplx::decode::JobDone& job_done = {});

// plothost decode FILE [--png]: 0 when the whole stream decoded, 1 otherwise.
int run_decode(const std::string& file, bool pictures);

}  // namespace plothost
