#include "kplx/decode.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "band_rows.h"
#include "blocks.h"
#include "kplx/stream.h"
#include "picture_maker.h"
#include "text_records.h"

namespace kplx::decode {

namespace {

// The walk over the stream: block after block, each checked against the jobs, pages and bands
// before it, with the pages' pictures made as their bands come when pictures are asked for.
class Decoder {
 public:
  Decoder(Decoded& out, const PictureOptions& options, const JobDone& job_done)
      : out_(out), options_(options), job_done_(job_done) {}

  // Reads the stream block by block: each block's header, then its payload (a text block whole, a
  // band's fixed part and then its rows a piece at a time, as they come), so that what is held
  // follows the pictures, not the stream.
  void run(Source& source) {
    source_ = &source;
    if (!starts_with_a_tag(source.read(0, 4))) return fail("not printer data");
    std::uint64_t at = 0;
    for (BlockHead head; out_.ok(); at = head.end) {
      source.release(at);
      block_start_ = at;
      const auto cut_short = [at] { return "a block cut short at byte " + std::to_string(at); };
      const bool there = read_block_head(source, at, head) && (!read_whole(head) || source.reaches(head.end));
      if (!there) {
        if (!source.read(at, 1).empty()) fail(cut_short());
        break;
      }
      // A band whose rows the stream ends inside is cut short, whatever its rows then lacked.
      if (block(head)) out_.error = cut_short();
      else if (!out_.ok()) out_.error += " (block at byte " + std::to_string(at) + ")";
    }
    finish_picture();
    if (out_.ok()) all_ended("the stream ends at byte " + std::to_string(at));
    hand_over_job();
  }

 private:
  static bool known(const BlockHead& head) {
    return std::any_of(std::begin(tags), std::end(tags), [&](const char* tag) { return head.tag == tag; });
  }
  static bool text(const BlockHead& head) { return head.tag != stream::band_tag; }
  static bool text_too_long(const BlockHead& head) { return text(head) && head.end - head.payload > text_block_limit; }
  // Whether the block's payload is read whole before it is looked at: a known text block not too
  // long to hold. A band's rows are read as they come.
  static bool read_whole(const BlockHead& head) { return known(head) && text(head) && !text_too_long(head); }

  // Decodes a block; true when the stream ended inside it.
  bool block(const BlockHead& head) {
    if (text(head)) {
      text_block(head);
      return false;
    }
    Cursor payload(*source_, head.payload, head.end);
    band(payload);
    return payload.stream_ended();
  }

  void text_block(const BlockHead& head) {
    if (!known(head)) return fail("an unknown block " + shown(head.tag));
    if (text_too_long(head))
      return fail("a text block of " + std::to_string(head.end - head.payload) + " bytes, more than the " +
                  std::to_string(text_block_limit) + " a text block may have");
    Lines lines;
    if (!lines.parse(source_->read(head.payload, head.end - head.payload), out_.error)) return;
    if (head.tag == stream::job_header_tag) job_header(lines);
    else if (head.tag == stream::page_header_tag) page_header(lines);
    else if (head.tag == stream::page_trailer_tag) page_trailer(lines);
    else job_trailer(lines);
    lines.all_used(out_.error);
  }

  // A page or job that the stream does not end is damaged data: the printer never had its end.
  void all_ended(const std::string& where) {
    if (const Page* page = open_page())
      fail("page " + std::to_string(page->number) + " of " + job_name() + " not ended: " + where);
    else if (open_job())
      fail(job_name() + " not ended: " + where);
  }

  void job_header(Lines& lines) {
    all_ended("a new job starts");
    if (!out_.ok()) return;
    Job job;
    if (!block_number(lines, "format", job.format, out_.error)) return;
    if (job.format != stream::format_version) return fail("format " + std::to_string(job.format));
    job.header = load_job(lines, out_.error);
    if (!out_.ok()) return;
    job_ = std::move(job);
    ++out_.jobs;
  }

  void page_header(Lines& lines) {
    Job* job = open_job();
    if (!job) return fail("a page outside a job");
    if (open_page()) return fail("a page inside a page");
    Page page;
    if (!block_number(lines, "page", page.number, out_.error)) return;
    if (!in_sequence("page", page.number, static_cast<int>(job->pages.size()) + 1, job_name())) return;
    page.header = load_page(lines, out_.error);
    if (out_.ok()) job->pages.push_back(std::move(page));
  }

  void page_trailer(Lines& lines) {
    Page* page = open_page();
    if (!page) return fail("a page end outside a page");
    PageTrailer trailer;
    int number = 0;
    if (!block_number(lines, "page", number, out_.error) || !block_number(lines, "bands", trailer.bands, out_.error) ||
        !block_number(lines, "rows", trailer.rows, out_.error))
      return;
    if (number != page->number) return fail("the end of page " + std::to_string(number) + " in page " + std::to_string(page->number));
    const std::string whole = "page " + std::to_string(page->number);
    if (!count_agrees("band", trailer.bands, static_cast<int>(page->bands.size()), 0, whole)) return;
    if (trailer.rows != page->height)
      return fail("the end of " + whole + " counts " + std::to_string(trailer.rows) + " rows, but its bands end at row " +
                  std::to_string(page->height));
    trailer.records = load_page(lines, out_.error);
    if (!out_.ok()) return;
    page->trailer = std::move(trailer);
    finish_picture();
  }

  void job_trailer(Lines& lines) {
    Job* job = open_job();
    if (!job) return fail("a job end outside a job");
    if (open_page()) return fail("a job end inside a page");
    JobTrailer trailer;
    if (!block_number(lines, "pages", trailer.pages, out_.error)) return;
    if (!count_agrees("page", trailer.pages, static_cast<int>(job->pages.size()), 1, job_name())) return;
    trailer.records = load_job(lines, out_.error);
    if (!out_.ok()) return;
    job->trailer = std::move(trailer);
    hand_over_job();
  }

  void band(Cursor& reader) {
    Page* page = open_page();
    if (!page) return fail("a band outside a page");
    Band band;
    if (!read_band_head(reader, band)) return fail("a band cut short");
    if (!rects_usable(band)) return fail("a band with unusable rectangles");
    if (!band_in_order(*page, band)) return;
    if (const std::string fault = band_size_fault(band, reader.left()); !fault.empty()) return fail(fault);
    PictureMaker* maker = nullptr;
    if (options_.make_pictures && !(maker = picture_for(*page, band, reader))) return;
    // A band whose bytes the stream does not hold is cut short, whatever its rows then lacked.
    if (const std::string fault = band_rows_fault(reader, band, maker); !fault.empty()) {
      if (reader.whole()) fail(fault);
      return;
    }
    page->bands.push_back(band);
    page->width = std::max(page->width, band.destination.right);
    page->height = std::max(page->height, band.destination.bottom);
  }

  // The picture that the band's rows go into, made when its page's first band comes; null where
  // the band gets none, with the fault when there is one.
  PictureMaker* picture_for(Page& page, const Band& band, Cursor& reader) {
    if (!maker_ && !start_picture(page)) return nullptr;
    // The page's picture leaves out a band whose bytes the stream does not hold: cut short.
    if (!maker_ || band.destination.right > reach_width_ || band.destination.bottom > reach_height_) {
      if (reader.whole()) fail("a band beyond its page's picture");
      return nullptr;
    }
    return &*maker_;
  }

  // Reads the band's rows from their runs into the CRC-32 and the picture, when there is one, then
  // the band's CRC-32. Empty when the runs fill the rows and the CRC-32 matches, else the fault.
  static std::string band_rows_fault(Cursor& reader, Band& band, PictureMaker* maker) {
    const int width = band.source.right - band.source.left;
    const int rows = band.source.bottom - band.source.top;
    RowTaker taker(maker);
    for (int y = 0; y < rows; ++y) {
      std::uint32_t length = 0;
      if (!reader.u32(length) || length > reader.left()) return "a band row cut short";
      if (!taker.take(reader, length, width, band.destination.left, band.destination.top + y))
        return "a band row whose runs do not fill it";
    }
    if (!reader.u32(band.crc) || reader.left() != 0) return "a band with a bad end";
    if (band.crc != taker.crc()) return "a band whose CRC-32 does not match";
    return {};
  }

  // Bands come numbered from 0 down the page, each from the row where the one before it ends.
  bool band_in_order(const Page& page, const Band& band) {
    const std::string whole = "page " + std::to_string(page.number);
    if (!in_sequence("band", band.index, static_cast<int>(page.bands.size()), whole)) return false;
    if (band.destination.top == page.height) return true;
    fail("band " + std::to_string(band.index) + " of " + whole + " starts at row " + std::to_string(band.destination.top) +
         ", not at row " + std::to_string(page.height) + " where the bands before it end");
    return false;
  }

  // Bands of a page and pages of a job come numbered one after another: one missing, repeated or
  // out of order is damaged data.
  bool in_sequence(const std::string& piece, int number, int expected, const std::string& whole) {
    if (number == expected) return true;
    const std::string name = piece + " " + std::to_string(number) + " of " + whole;
    if (number > expected)
      fail(piece + " " + std::to_string(expected) + " of " + whole + " missing (" + piece + " " + std::to_string(number) +
           " comes in its place)");
    else
      fail(name + (number == expected - 1 ? " twice" : " out of order"));
    return false;
  }

  // A trailer's count of the pieces (bands of a page, from 0; pages of a job, from first) against
  // those that came.
  bool count_agrees(const std::string& piece, int counted, int came, int first, const std::string& whole) {
    if (counted == came) return true;
    const std::string count = "the end of " + whole + " counts " + std::to_string(counted) + " " + piece + "s";
    if (counted > came) fail(piece + " " + std::to_string(first + came) + " of " + whole + " missing: " + count);
    else fail(count + ", but " + std::to_string(came) + " came");
    return false;
  }

  std::string job_name() const { return "job " + std::to_string(out_.jobs); }

  // The page's picture, made once for all its bands: as large as they reach, or smaller by the
  // least whole factor that fits it when the options ask for that.
  bool start_picture(Page& page) {
    reach_width_ = reach_height_ = 0;
    reach_of_bands(*source_, block_start_, reach_width_, reach_height_);
    if (reach_width_ == 0) return true;  // not even this band's bytes are there: no picture
    const std::int64_t pixels = static_cast<std::int64_t>(reach_width_) * reach_height_;
    const bool fits = pixels <= options_.fit_pixels && std::max(reach_width_, reach_height_) <= fitted_side_limit;
    const int scale = options_.fit_pixels > 0 && !fits ? fitting_scale(reach_width_, reach_height_, options_.fit_pixels) : 1;
    const std::int64_t needed = static_cast<std::int64_t>(scaled(reach_width_, scale)) * scaled(reach_height_, scale);
    if (held_ + needed > options_.budget) {
      fail("a picture too large: the bands of page " + std::to_string(page.number) + " reach " +
           std::to_string(reach_width_) + " x " + std::to_string(reach_height_) + " pixels, and the pictures may hold " +
           std::to_string(options_.budget) + " pixels together");
      return false;
    }
    held_ += needed;
    building_ = &page;
    maker_.emplace(page.picture, reach_width_, reach_height_, scale);
    return true;
  }

  // The page being built is complete: its picture ends where its decoded bands reach, and the
  // caller may take it away.
  void finish_picture() {
    if (!building_) return;
    Page& page = *building_;
    held_ -= pixels(page.picture);
    maker_->finish(page.width, page.height);
    maker_.reset();
    building_ = nullptr;
    if (options_.page_done) options_.page_done(out_.jobs, page);
    held_ += pixels(page.picture);
  }

  static std::int64_t pixels(const Picture& picture) { return static_cast<std::int64_t>(picture.rgba.size() / 4); }

  // The job is done with once it ends, or where decoding stops: it goes to the caller, and what the
  // decoder holds stays one job's records however long the stream is.
  void hand_over_job() {
    if (!job_) return;
    if (job_done_) job_done_(out_.jobs, *job_);
    job_.reset();
  }

  Job* open_job() { return job_ && !job_->trailer ? &*job_ : nullptr; }
  Page* open_page() {
    Job* job = open_job();
    return job && !job->pages.empty() && !job->pages.back().trailer ? &job->pages.back() : nullptr;
  }
  void fail(const std::string& what) {
    if (out_.error.empty()) out_.error = what;
  }

  Decoded& out_;
  const PictureOptions& options_;
  const JobDone& job_done_;
  std::optional<Job> job_;  // the job being decoded
  Source* source_ = nullptr;
  std::uint64_t block_start_ = 0;
  std::int64_t held_ = 0;  // pixels of the pictures kept
  Page* building_ = nullptr;
  std::optional<PictureMaker> maker_;
  int reach_width_ = 0, reach_height_ = 0;
};

}  // namespace

const std::string* JobRecords::value(std::string_view label) const {
  for (const Field& f : fields)
    if (f.label == label) return &f.value;
  return nullptr;
}

std::array<std::uint8_t, 4> Picture::at(int x, int y) const {
  std::array<std::uint8_t, 4> pixel{};
  if (x < 0 || y < 0 || x >= width || y >= height) return pixel;
  std::memcpy(pixel.data(), &rgba[(static_cast<std::size_t>(y) * width + x) * 4], 4);
  return pixel;
}

bool Job::complete_and_unchanged() const {
  if (!trailer || trailer->pages != static_cast<int>(pages.size()) || trailer->records->fields != header->fields)
    return false;
  for (const Page& page : pages) {
    if (!page.trailer || page.trailer->records.fields != page.header.fields) return false;
    if (page.trailer->bands != static_cast<int>(page.bands.size()) || page.trailer->rows != page.height)
      return false;
  }
  return true;
}

std::vector<const Picture*> Stream::pictures() const {
  std::vector<const Picture*> out;
  for (const Job& job : jobs)
    for (const Page& page : job.pages) out.push_back(&page.picture);
  return out;
}

Decoded decode(Source& source, const PictureOptions& options, const JobDone& job_done) {
  Decoded out;
  Decoder(out, options, job_done).run(source);
  return out;
}

Stream decode(Source& source, const PictureOptions& options) {
  Stream out;
  out.error = decode(source, options, [&](int, Job& job) { out.jobs.push_back(std::move(job)); }).error;
  return out;
}

Stream decode(std::span<const std::uint8_t> bytes, const PictureOptions& options) {
  MemorySource source(bytes);
  return decode(source, options);
}

Stream decode(std::string_view bytes, const PictureOptions& options) {
  return decode(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), options);
}

std::int32_t placeholder_write(std::uint32_t, const void*, std::int32_t) { return 0; }

}  // namespace kplx::decode

