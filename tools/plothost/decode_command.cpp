#include "decode_command.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>

#include "file_identity.h"
#include "image_file.h"
#include "output_file.h"
#include "text_input.h"

namespace plothost {

namespace {

void print_fields(std::FILE* out, const char* indent, const std::vector<kplx::decode::Field>& fields) {
  for (const auto& f : fields)
    std::fprintf(out, "%s%s %s\n", indent, kplx::decode::shown(f.label).c_str(), kplx::decode::shown(f.value).c_str());
}

void print_rect(std::FILE* out, const char* name, const BandRect& r) {
  std::fprintf(out, " %s %d %d %d %d", name, r.left, r.top, r.right, r.bottom);
}

void print_page(std::FILE* out, const kplx::decode::Page& page) {
  std::fprintf(out, "  page %d\n", page.number);
  print_fields(out, "    ", page.header.fields);
  for (const auto& band : page.bands) {
    std::fprintf(out, "    band %d", band.index);
    print_rect(out, "source", band.source);
    print_rect(out, "destination", band.destination);
    std::fprintf(out, " stride %d crc 0x%08X\n", band.stride, band.crc);
  }
  if (!page.trailer) {
    std::fprintf(out, "  page %d not ended\n", page.number);
    return;
  }
  std::fprintf(out, "  end of page %d: bands %d rows %d\n", page.number, page.trailer->bands, page.trailer->rows);
  print_fields(out, "    ", page.trailer->records.fields);
}

// "scale 1:N" for a picture made smaller, else empty.
std::string scale_text(const kplx::decode::Picture& picture) {
  if (picture.scale == 1) return {};
  return "scale 1:" + std::to_string(picture.scale) + ", each pixel the mean of " + std::to_string(picture.scale) + " x " +
         std::to_string(picture.scale) + " printed pixels";
}

// The name whose stem and folder the pictures of a decoded file take: the file itself when the name
// is a regular file, so that they lie beside it; else its last name in the current folder. A pipe's
// or a device's folder is no place for pictures, and neither is the folder of a link, as /dev/stdin
// is one, also when it leads to a regular file.
std::string pictures_named_after(const std::string& file) {
  std::error_code error;
  const bool plain_file = std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error));
  return plain_file ? file : std::filesystem::path(file).filename().string();
}

// Throws when the picture's name is the file being decoded, which the picture would replace: the
// pictures of a link or of /dev/stdin take the name the link leads to or stdin comes from.
void refuse_decoded_file(const InputFile& in, const std::string& picture) {
  struct stat decoded {};
  const std::optional<FileIdentity> named = file_identity(picture);
  if (named && ::fstat(in.fd(), &decoded) == 0 && named->same_file(file_identity(decoded)))
    throw std::runtime_error("cannot write " + picture + ": it is the file being decoded");
}

// Decodes the printer data of an input, from a file by position and from anything else from the
// front. Throws InputError when the input cannot be read.
kplx::decode::Decoded decode_input(const InputFile& in, const kplx::decode::PictureOptions& options,
                                   const kplx::decode::JobDone& job_done) {
  std::unique_ptr<kplx::decode::Source> source;
  if (in.regular()) source = std::make_unique<kplx::decode::FileSource>(in.fd());
  else source = std::make_unique<kplx::decode::PipeSource>(in.fd());
  try {
    return kplx::decode::decode(*source, options, job_done);
  } catch (const std::system_error& e) {
    throw in.unreadable(e.code().value());
  }
}

}  // namespace

void print_job(std::FILE* out, int number, const kplx::decode::Job& job) {
  std::fprintf(out, "job %d\n  format %d\n", number, job.format);
  if (job.header) print_fields(out, "  ", job.header->fields);
  for (const auto& page : job.pages) print_page(out, page);
  if (!job.trailer) {
    std::fprintf(out, "job %d not ended\n", number);
    return;
  }
  std::fprintf(out, "end of job %d: pages %d\n", number, job.trailer->pages);
  if (job.trailer->records) print_fields(out, "  ", job.trailer->records->fields);
}

std::string picture_path(const std::string& stream_file, int job, int page) {
  std::filesystem::path p(stream_file);
  std::string name = p.stem().string() + "-" + std::to_string(job) + "-" + std::to_string(page) + ".png";
  return (p.parent_path() / name).string();
}

void write_page_picture(PendingFile& file, const kplx::decode::Picture& picture) {
  const std::string& path = file.path();
  if (picture.width == 0 || picture.height == 0) throw std::runtime_error(path + ": the page has no picture");
  const std::size_t row_bytes = static_cast<std::size_t>(picture.width) * 4;
  auto row = [&](int y, std::uint8_t* out) {
    std::memcpy(out, &picture.rgba[static_cast<std::size_t>(y) * row_bytes], row_bytes);
    for (std::size_t i = 0; i < row_bytes; i += 4)
      if (out[i + 3] == 0) out[i] = out[i + 1] = out[i + 2] = out[i + 3] = 255;
  };
  try {
    write_png_rows(file.descriptor(), file.temporary(), picture.width, picture.height, row, scale_text(picture));
  } catch (const std::system_error& e) {
    throw std::runtime_error("cannot write " + path + ": " + e.code().message());  // named as the user asked for it
  }
  file.commit();
}

DecodedPictures decode_with_pictures(const InputFile& in, const PicturePath& path, const kplx::decode::JobDone& job_done) {
  DecodedPictures out;
  std::set<int> pictured;  // the pages of the job being decoded that had a picture
  kplx::decode::PictureOptions options;
  options.fit_pixels = page_picture_pixels;
  options.page_done = [&](int job, kplx::decode::Page& page) {
    pictured.insert(page.number);
    std::string file = path(job, page.number);
    if (!file.empty()) {
      try {
        refuse_decoded_file(in, file);
        PendingFile pending(file);
        write_page_picture(pending, page.picture);
        std::string scale = scale_text(page.picture);
        out.written.push_back("picture " + file + (scale.empty() ? "" : " (" + scale + ")"));
      } catch (const std::runtime_error& e) {
        out.faults.push_back(e.what());
      }
    }
    page.picture = {};
  };
  // A page that ended without a picture had no band. In damaged data the fault already says why
  // the page it cut short has none.
  const auto done = [&](int number, kplx::decode::Job& job) {
    for (const auto& page : job.pages) {
      const std::string file = page.trailer && !pictured.count(page.number) ? path(number, page.number) : std::string();
      if (!file.empty()) out.faults.push_back(file + ": the page has no picture");
    }
    pictured.clear();
    if (job_done) job_done(number, job);
  };
  out.stream = decode_input(in, options, done);
  return out;
}

int run_decode(const std::string& file, bool pictures) {
  DecodedPictures decoded;
  try {
    const InputFile in(file);
    const std::string named = pictures_named_after(file);
    // A place that takes no picture is found before the file is decoded, not after.
    if (pictures) PendingFile probe(picture_path(named, 1, 1));
    // Each job is printed as soon as it is decoded, and sent on at once: a reader of a long stream
    // sees the first job while the rest is read.
    const auto print = [](int number, const kplx::decode::Job& job) {
      print_job(stdout, number, job);
      flush_standard_output();
    };
    // Without pictures the bands are only read and checked: making a page's picture costs far more
    // than reading its bands.
    if (pictures) {
      decoded = decode_with_pictures(in, [&](int job, int page) { return picture_path(named, job, page); }, print);
    } else {
      kplx::decode::PictureOptions records_only;
      records_only.make_pictures = false;
      decoded.stream = decode_input(in, records_only, print);
    }
  } catch (const InputError& e) {
    std::fprintf(stderr, "plothost: %s\n", e.what());  // a folder, or the system's reason
    return 1;
  }
  // No bytes are a stream of no jobs to the decoder; a file that holds no job is no printer data.
  if (decoded.stream.ok() && decoded.stream.jobs == 0) {
    std::fprintf(stderr, "plothost: %s: not printer data\n", file.c_str());
    return 1;
  }
  int status = 0;
  if (!decoded.stream.ok()) {
    std::fprintf(stderr, "plothost: %s: %s\n", file.c_str(), decoded.stream.error.c_str());
    status = 1;
  }
  for (const std::string& line : decoded.written) std::printf("%s\n", line.c_str());
  for (const std::string& fault : decoded.faults) std::fprintf(stderr, "plothost: %s\n", fault.c_str());
  return decoded.faults.empty() ? status : 1;
}

}  // namespace plothost
