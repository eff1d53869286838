// Decodes the printer-data stream of the stand-in module (docs/printer-stream.md) into the records
// the module received and one RGBA picture a page.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kplx/records.h"

namespace kplx::decode {

// One "label value" line of a dump, as it stands in the stream.
struct Field {
  std::string label;
  std::string value;
  bool operator==(const Field&) const = default;
};

// The job records as the module saw them. Every address points into this object, which neither
// copies nor moves: a present record or list is rebuilt here, a path holds its base name, and a
// present write callback is `placeholder_write`.
struct JobRecords {
  JobRecords() = default;
  JobRecords(const JobRecords&) = delete;
  JobRecords& operator=(const JobRecords&) = delete;

  JobParameters job;
  PaperAdjustments adjustments;
  InkSet ink_set;
  BorderlessParameters borderless;
  ModuleSet modules;
  std::vector<std::uint16_t> ink_codes;  // as listed, the closing 0 included
  std::vector<const char*> path_list;    // as listed, the closing null included
  std::deque<std::string> names;         // the base names the paths point at
  std::vector<Field> fields;             // the dump lines, in stream order

  // The value shown for a label ("JobParameters+0x1C", "InkSet+0x04[1]"), or null.
  const std::string* value(std::string_view label) const;
};

struct PageRecords {
  PageParameters page;
  std::vector<Field> fields;
};

// Pixels row after row, 4 bytes each: red, green, blue and alpha. A pixel that a band carried has
// the band's red, green and blue and alpha 255; a pixel no band reached is (0, 0, 0, 0). A picture
// made smaller (scale above 1) has one pixel for each scale x scale block of the page: the mean of
// the block's pixels that bands carried, or (0, 0, 0, 0) when no band reached the block.
struct Picture {
  int width = 0;
  int height = 0;
  int scale = 1;
  std::vector<std::uint8_t> rgba;
  std::array<std::uint8_t, 4> at(int x, int y) const;
};

struct Band {
  int index = 0;  // in its page, from 0
  BandRect source;
  BandRect destination;
  std::int32_t stride = 0;
  std::uint32_t crc = 0;
};

struct PageTrailer {
  int bands = 0;
  int rows = 0;
  PageRecords records;  // read again by the module when the page ended
};

struct Page {
  int number = 0;  // in its job, from 1
  int width = 0;   // how far the page's bands reach, in pixels of the page
  int height = 0;
  PageRecords header;
  std::vector<Band> bands;
  Picture picture;
  std::optional<PageTrailer> trailer;  // none when the page never ended in the stream
};

struct JobTrailer {
  int pages = 0;
  std::unique_ptr<JobRecords> records;  // read again by the module when the job ended
};

struct Job {
  int format = 0;
  std::unique_ptr<JobRecords> header;
  std::vector<Page> pages;
  std::optional<JobTrailer> trailer;  // none when the job never ended in the stream
  // True when the job and every page ended, and each trailer's dump equals its header's.
  bool complete_and_unchanged() const;
};

struct Stream {
  std::vector<Job> jobs;  // one for each job in the stream, so one for each copy replayed
  std::string error;      // the first fault found; decoding stops there and keeps what it had
  bool ok() const { return error.empty(); }
  std::vector<const Picture*> pictures() const;  // every page's picture, in stream order
};

// The most pixels that the pictures of one decode hold together, over all its pages (1 GiB of
// RGBA). A band whose page picture would pass it stops decoding with an error.
inline constexpr std::int64_t picture_budget = std::int64_t{1} << 28;

// The longest side of a picture made to fit (what common picture readers take).
inline constexpr int fitted_side_limit = 1 << 15;

// How a decode makes the pages' pictures.
struct PictureOptions {
  // false: no picture is made. The bands are read and checked all the same (their heads, their
  // runs filling each row, their CRC-32), so a stream gives the same faults, jobs, pages and bands
  // either way; the budget, fit_pixels and page_done then play no part.
  bool make_pictures = true;
  // The most pixels the pictures held at once may have together.
  std::int64_t budget = picture_budget;
  // 0: every picture has the page's own size. Otherwise a page larger than this many pixels, or
  // wider or higher than fitted_side_limit, gets a picture made smaller by the least whole factor
  // that brings it within both.
  std::int64_t fit_pixels = 0;
  // Called once for each page whose bands made a picture, when the picture is complete: at the
  // page's end, or where the stream stops inside the page. It may take the picture away; the
  // pixels it leaves no longer count against the budget.
  std::function<void(int job, Page& page)> page_done;
};

// Where a decode reads the stream from. The decoder reads each block once, front to back, and, when
// it makes pictures, a page's bands once more ahead of them, their fixed parts only, to size the
// page's picture; it never goes back before the block it is at. It asks for a block's header, a
// band's fixed part, a text block (at most text_block_limit bytes) or one run at a time, so a
// source holds little.
class Source {
 public:
  virtual ~Source() = default;
  // The size bytes from offset on, fewer only where the stream ends sooner. They stay valid until
  // the next call. Throws std::system_error when the bytes cannot be read.
  virtual std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t size) = 0;
  // Whether the stream holds every byte before end.
  virtual bool reaches(std::uint64_t end) { return end == 0 || read(end - 1, 1).size() == 1; }
  // The decoder reads nothing before offset again.
  virtual void release(std::uint64_t offset) { (void)offset; }
};

// Bytes in memory.
class MemorySource : public Source {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t size) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// A file that can be read at any place (a regular file), read a window at a time. The descriptor
// stays the caller's.
class FileSource : public Source {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t size) override;

 private:
  int fd_;
  std::uint64_t window_at_ = 0;
  std::vector<std::uint8_t> window_;
};

// What can be read only once, from the front (a pipe, a device): the bytes from the block the
// decoder is at to the furthest it has read are kept, so a page's bands are held while its
// picture is sized and made. The descriptor stays the caller's.
class PipeSource : public Source {
 public:
  explicit PipeSource(int fd) : fd_(fd) {}
  std::span<const std::uint8_t> read(std::uint64_t offset, std::size_t size) override;
  void release(std::uint64_t offset) override;

 private:
  int fd_;
  bool ended_ = false;
  std::uint64_t kept_at_ = 0;  // the stream offset of kept_'s first byte
  std::vector<std::uint8_t> kept_;
};

// The most bytes of a text block: a job's dump with every path at its longest takes some 12 KB.
// A longer one is damaged data, found before it is read.
inline constexpr std::size_t text_block_limit = 1 << 16;

// Called once for each job when the decoder is done with it: at the job's end, or where decoding
// stops inside it (where the stream ends, the next job starts or a fault is found). number counts
// the jobs from 1. It may take the job away; the decoder holds nothing of it afterwards.
using JobDone = std::function<void(int number, Job& job)>;

// What a decode found besides the jobs it handed over.
struct Decoded {
  int jobs = 0;       // how many it handed over
  std::string error;  // the first fault found; decoding stops there
  bool ok() const { return error.empty(); }
};

// Decodes the stream, handing each job to job_done as soon as it is done with it, so that what it
// holds is one job's records and the picture being made, however many jobs the stream holds.
Decoded decode(Source& source, const PictureOptions& options, const JobDone& job_done);
// The same, with every job kept in the Stream.
Stream decode(Source& source, const PictureOptions& options = {});
Stream decode(std::span<const std::uint8_t> bytes, const PictureOptions& options = {});
Stream decode(std::string_view bytes, const PictureOptions& options = {});

// Bytes of the stream as text to show: printable ASCII as it is, a backslash doubled and any other
// byte as \xNN (\x1b, \x00), so that damaged bytes never reach a terminal as they are and a message
// keeps what follows them. The decoder's messages show the stream's bytes so.
std::string shown(std::string_view bytes);

// What a decoded ModuleSet carries for a present write callback. Takes nothing; returns 0.
std::int32_t placeholder_write(std::uint32_t value, const void* data, std::int32_t length);

}  // namespace kplx::decode
