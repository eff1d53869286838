#include "decode_command.h"

#include <filesystem>
#include <stdexcept>

#include "image_file.h"
#include "output_file.h"
#include "text_input.h"

namespace plothost {

namespace {

void print_fields(std::FILE* out, const char* indent, const std::vector<kplx::decode::Field>& fields) {
  for (const auto& f : fields) std::fprintf(out, "%s%s %s\n", indent, f.label.c_str(), f.value.c_str());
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

}  // namespace

void print_stream(std::FILE* out, const kplx::decode::Stream& stream) {
  int number = 0;
  for (const auto& job : stream.jobs) {
    std::fprintf(out, "job %d\n  format %d\n", ++number, job.format);
    if (job.header) print_fields(out, "  ", job.header->fields);
    for (const auto& page : job.pages) print_page(out, page);
    if (!job.trailer) {
      std::fprintf(out, "job %d not ended\n", number);
      continue;
    }
    std::fprintf(out, "end of job %d: pages %d\n", number, job.trailer->pages);
    if (job.trailer->records) print_fields(out, "  ", job.trailer->records->fields);
  }
}

std::string picture_path(const std::string& stream_file, int job, int page) {
  std::filesystem::path p(stream_file);
  std::string name = p.stem().string() + "-" + std::to_string(job) + "-" + std::to_string(page) + ".png";
  return (p.parent_path() / name).string();
}

void write_page_picture(const std::string& path, const kplx::decode::Picture& picture) {
  std::vector<std::uint8_t> rgba = picture.rgba;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (rgba[i + 3] == 0) rgba[i] = rgba[i + 1] = rgba[i + 2] = rgba[i + 3] = 255;
  PendingFile file(path);
  if (picture.width == 0 || picture.height == 0) throw std::runtime_error(path + ": the page has no picture");
  write_png(file.temporary(), picture.width, picture.height, rgba);
  file.commit();
}

int run_decode(const std::string& file, bool pictures) {
  std::string bytes;
  try {
    bytes = read_text(file);
  } catch (const InputError& e) {
    std::fprintf(stderr, "plothost: %s: cannot be read\n", file.c_str());
    return 1;
  }
  kplx::decode::Stream stream = kplx::decode::decode(std::string_view(bytes));
  print_stream(stdout, stream);
  int status = 0;
  if (!stream.ok()) {
    std::fprintf(stderr, "plothost: %s: %s\n", file.c_str(), stream.error.c_str());
    status = 1;
  }
  if (!pictures) return status;
  int job_number = 0;
  for (const auto& job : stream.jobs) {
    ++job_number;
    for (const auto& page : job.pages) {
      std::string path = picture_path(file, job_number, page.number);
      try {
        write_page_picture(path, page.picture);
        std::printf("picture %s\n", path.c_str());
      } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "plothost: %s\n", e.what());
        status = 1;
      }
    }
  }
  return status;
}

}  // namespace plothost
