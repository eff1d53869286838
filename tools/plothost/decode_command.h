#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kplx/decode.h"

namespace plothost {

// Prints the records of every job as the module saw them, with the stream's own field labels.
void print_stream(std::FILE* out, const kplx::decode::Stream& stream);

// The picture file of a page: "<stem>-<job>-<page>.png" beside the stream file.
std::string picture_path(const std::string& stream_file, int job, int page);

// The most pixels a page's picture has: a larger page gets a picture made smaller by the least
// whole factor that fits (its scale; each pixel the mean of scale x scale printed pixels). 32 Mi
// pixels, 128 MiB while the picture is made.
inline constexpr std::int64_t page_picture_pixels = std::int64_t{1} << 25;

// Writes a page picture as PNG, white where no band reached (what stays blank on paper); a scaled
// picture says its scale in the file's comment.
void write_page_picture(const std::string& path, const kplx::decode::Picture& picture);

// Where the picture of a page (job and page from 1) goes; empty for no picture.
using PicturePath = std::function<std::string(int job, int page)>;

// What decoding with pictures gave: the stream (without the pictures), a line for each picture
// written ("picture PATH", with the scale when it is not 1:1) and the faults of the pictures.
struct DecodedPictures {
  kplx::decode::Stream stream;
  std::vector<std::string> written;
  std::vector<std::string> faults;
};

// Decodes the printer data of a file, block by block, writing each page's picture as soon as its
// page is decoded and letting it go, so that one page picture at most is held, of at most
// page_picture_pixels. Throws InputError for a folder and a file that cannot be read.
DecodedPictures decode_with_pictures(const std::string& file, const PicturePath& path);

// plothost decode FILE [--png]: 0 when the whole stream decoded, 1 otherwise.
int run_decode(const std::string& file, bool pictures);

}  // namespace plothost
