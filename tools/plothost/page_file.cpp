/*
 * Turns page file text into pages of primitives, line by line, and holds clip regions as shared
 * chains. PageReader keeps the style in force (colour, index, width factor, clip) and copies it
 * into each primitive as it is read, so a later style line changes only the primitives after it.
 * Images are got through an ImageLoader and held once per name written; read_pages adds a second
 * hold per file, so that different names of one file share one picture.
 */
#include "page_file.h"

#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "file_identity.h"

namespace plothost {

ClipRegion::ClipRegion(Contour added, std::shared_ptr<const ClipRegion> before)
    : before_(std::move(before)), added_(std::move(added)), count_(before_ ? before_->count_ + 1 : 1) {}

// Each region holds the one before it. Let go of in the ordinary way, a long chain would end one
// destructor inside the next, as deep as the chain is long; the regions that nothing else holds
// are unlinked one at a time instead, each with nothing before it when it goes.
ClipRegion::~ClipRegion() {
  // Example: regions A, B, C held only by each other, C going. next becomes B, then A as B goes
  // with nothing before it, then null as A goes. The loop stops at a region something else also
  // holds, which its other owners let go of.
  std::shared_ptr<const ClipRegion> next = std::move(before_);
  while (next && next.use_count() == 1) next = std::move(next->before_);
}

std::vector<const Contour*> ClipRegion::contours() const {
  // Filled from the back: with count_ 3, slot 2 gets this region's contour, slot 1 its before's,
  // slot 0 the first one's.
  std::vector<const Contour*> all(count_);
  const ClipRegion* region = this;
  for (std::size_t i = count_; i-- > 0; region = region->before()) all[i] = &region->added_;
  return all;
}

namespace {

DevicePoint read_point(WordReader& in) {
  DevicePoint p;
  // Both coordinates must lie within plus or minus coordinate_limit, 16777216 dots.
  p.x = static_cast<std::int32_t>(in.integer("an x coordinate", -coordinate_limit, coordinate_limit));
  p.y = static_cast<std::int32_t>(in.integer("a y coordinate", -coordinate_limit, coordinate_limit));
  return p;
}

std::vector<DevicePoint> read_points(WordReader& in, std::size_t least, const char* what) {
  // Kept so that a count that is too low is reported at the first point's word when the line has
  // one; fail_here serves a line with no point at all.
  const Word* first = in.peek();
  std::vector<DevicePoint> points;
  while (!in.at_end()) points.push_back(read_point(in));
  if (points.size() < least) {
    std::string message = std::string(what) + " needs at least " + std::to_string(least) + " points";
    if (first) in.fail(*first, message);
    in.fail_here(message);
  }
  return points;
}

std::uint32_t read_color(WordReader& in) {
  return static_cast<std::uint32_t>(in.integer("a colour (0xAARRGGBB)", 0, 0xFFFFFFFFll));
}

class PageReader {
 public:
  PageReader(const std::string& file, const ImageLoader& images) : file_(file), images_(images) {}

  // Style lines may come before the first "page"; a primitive may not, since it is added to the
  // last page.
  void read(const Line& line) {
    WordReader in(file_, line);
    const Word& command = in.word("a command");
    if (command.text == "page") {
      pages_.push_back(Page{line.number, {}});
    } else if (!read_style(command.text, in)) {
      if (pages_.empty()) in.fail(command, "\"" + command.text + "\" before the first \"page\"");
      read_primitive(command, in);
    }
    in.end();
  }

  std::vector<Page> take() { return std::move(pages_); }

 private:
  bool read_style(const std::string& command, WordReader& in) {
    if (command == "color") {
      style_.color = read_color(in);
    } else if (command == "index") {
      style_.color_index = static_cast<std::uint32_t>(in.integer("a palette index", 0, 255));
    } else if (command == "width") {
      double f = in.number("a width factor");
      // The fault is placed at the line's second word, the factor itself.
      if (f < 0 || f > 1000) in.fail(in.line().words[1], "width factor out of range 0 to 1000");
      style_.width_factor = static_cast<float>(f);
    } else if (command == "clip") {
      read_clip(in);
    } else {
      return false;
    }
    return true;
  }

  void read_clip(WordReader& in) {
    const Word* first = in.peek();
    // "clip none" drops the clip, "clip add" adds a contour to the region in force, and a bare
    // "clip" starts a new region of one contour in place of any before it.
    if (first && first->text == "none") {
      in.word("none");
      style_.clip = nullptr;
      return;
    }
    std::shared_ptr<const ClipRegion> before;
    if (first && first->text == "add") {
      in.word("add");
      if (!style_.clip) in.fail(*first, "\"clip add\" without a clip in force");
      before = style_.clip;
    }
    style_.clip = std::make_shared<const ClipRegion>(read_points(in, 3, "a clip contour"), std::move(before));
  }

  void read_primitive(const Word& command, WordReader& in) {
    Primitive p;
    p.line = in.line().number;
    // The style is copied, and with it a shared hold on its clip region.
    p.style = style_;
    if (command.text == "dot") {
      p.kind = Primitive::Kind::dot;
      p.points.push_back(read_point(in));
      if (!in.at_end()) p.dot_color = read_color(in);
    } else if (command.text == "polygon") {
      p.kind = Primitive::Kind::polygon;
      p.points = read_points(in, 3, "a polygon");
    } else if (command.text == "line") {
      p.kind = Primitive::Kind::line;
      // Peeked before the number is taken, so that a width out of range is reported at its own
      // word.
      const Word* at = in.peek();
      p.line_width = in.number("a line width in dots");
      if (p.line_width < 1 || p.line_width > 100000) in.fail(*at, "line width out of range 1 to 100000");
      p.points = read_points(in, 2, "a line");
    } else if (command.text == "image" || command.text == "shared") {
      p.kind = command.text == "image" ? Primitive::Kind::image : Primitive::Kind::shared_image;
      p.points.push_back(read_point(in));
      p.image = load(in.word("an image file name"), in);
    } else if (command.text == "clear") {
      p.kind = Primitive::Kind::clear;
    } else {
      in.fail(command, "unknown command \"" + command.text + "\"");
    }
    pages_.back().primitives.push_back(std::move(p));
  }

  std::shared_ptr<const RasterImage> load(const Word& name, WordReader& in) {
    // Each name is asked of the loader once; a later line with the same name gets the same
    // picture.
    auto cached = cache_.find(name.text);
    if (cached != cache_.end()) return cached->second;
    try {
      return cache_[name.text] = images_(name.text);
    } catch (const std::runtime_error& e) {
      // The loader's reason is reported at the name's word.
      in.fail(name, e.what());
    }
  }

  const std::string& file_;
  const ImageLoader& images_;
  Style style_;
  std::vector<Page> pages_;
  std::map<std::string, std::shared_ptr<const RasterImage>> cache_;
};

}  // namespace

std::vector<Page> parse_pages(const std::string& file, const std::string& text, const ImageLoader& images) {
  PageReader reader(file, images);
  for (const Line& line : split_lines(file, text)) reader.read(line);
  std::vector<Page> pages = reader.take();
  if (pages.empty()) throw InputError(file, 1, 1, "no page in the file");
  return pages;
}

std::vector<Page> read_pages(const std::string& file) {
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  // A picture is held once, by whichever names reach its file (`x.png`, `./x.png`, a link).
  std::map<FileIdentity, std::shared_ptr<const RasterImage>> by_file;
  ImageLoader from_files = [&folder, &by_file](const std::string& name) {
    std::filesystem::path path(name);
    if (path.is_relative()) path = folder / path;
    // When a file's identity cannot be had, the picture is not held by file: another name for it
    // reads it again.
    const std::optional<FileIdentity> identity = file_identity(path.string());
    if (identity) {
      if (auto held = by_file.find(*identity); held != by_file.end()) return held->second;
    }
    RasterImage picture = read_image(path.string());
    // The path it was read from, which may differ from the name written in the page file.
    picture.file = path.string();
    auto image = std::make_shared<const RasterImage>(std::move(picture));
    if (identity) by_file.emplace(*identity, image);
    return image;
  };
  return parse_pages(file, read_text(file), from_files);
}

std::vector<std::string> picture_faults(const Page& page) {
  std::vector<std::string> faults;
  std::set<const RasterImage*> seen;
  for (const Primitive& p : page.primitives) {
    // Shared pictures appear in many primitives; the set of pointers reports each one's fault
    // once.
    if (p.image && p.image->row_fault && !p.image->row_fault->empty() && seen.insert(p.image.get()).second)
      faults.push_back(*p.image->row_fault);
  }
  return faults;
}

}  // namespace plothost
