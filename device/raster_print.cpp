// Page printing: the page image goes to the printer-output module two rows a band, the module's
// printer data go to the output stream, further copies are replayed from the copy file, and a
// modeless dialog shows the progress.
#include <memory>
#include <string>
#include <vector>

#include "afx/string.h"
#include "common/resource_module.h"
#include "device/band_output.h"
#include "device/copy_file.h"
#include "device/device_texts.h"
#include "device/media_tables.h"
#include "device/printer_module.h"
#include "device/raster.h"
#include "device/raster_errors.h"
#include "device/spool_status.h"
#include "plotcfg/plotter.h"
#include "plotcfg/plotter_io.h"
#include "win/win32.h"

namespace {

constexpr const WCHAR* end_picture_where = u"RASTER_Driver::end_picture";
// The copies bar has 100 steps, so count_progress steps it once every one percent of all rows of
// all copies.
constexpr int copies_bar_maximum = 100;
constexpr int number_of_copies_text = 1041;
constexpr int current_page_text = 1042;

[[noreturn]] void fail(MessageId message, const WCHAR* what) {
  throw_tv_error(message, end_picture_where, what, raster_revision);
}

// A failure the module reported: its result's text is the what text.
[[noreturn]] void fail_with_module_result(std::int32_t result) {
  CString text;
  printer_module_error_text(result, text);
  fail(MessageId::module_load, text);
}

// The result sets how convert_band_line packs each row: 8 bits for a palette page, 1 for bitonal,
// and 24 for RGB or any other system.
int bits_per_pixel_of(int color_system) {
  switch (color_system) {
    case TV_Color_System_Palette: return 8;
    case TV_Color_System_Bitonal: return 1;
    default: return 24;
  }
}

// An empty name, from any missing link, means the page goes to the printer rather than to a named
// file.
std::u16string plot_file_name_of(const TV_Plotter_Definition* definition) {
  TV_Smart_Pointer<TV_Shoebox> shoebox = definition ? definition->get_shoebox() : nullptr;
  TV_Smart_Pointer<TV_Draftix_Shoebox> app = shoebox ? shoebox->get_app_shoebox() : nullptr;
  const WCHAR* name = app ? app->get_plot_file_name() : nullptr;
  return name ? name : u"";
}

// The module and its five entry points, loaded for one page.
struct PrinterModule {
  HMODULE handle = nullptr;
  InitJobEntry init_job = nullptr;
  InitPageEntry init_page = nullptr;
  BandOutEntry band_out = nullptr;
  TerminatePageEntry terminate_page = nullptr;
  DestroyJobEntry destroy_job = nullptr;

  ~PrinterModule() { free(); }
  // The handle is nulled after freeing, so that end_job's free followed by the destructor's free
  // releases the module only once.
  void free() {
    if (handle) FreeLibrary(handle);
    handle = nullptr;
  }
  template <typename Entry>
  bool find(const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(GetProcAddress(handle, name));
    return entry != nullptr;
  }
  // Null when loaded with every entry point; otherwise the name of what is missing.
  const WCHAR* load() {
    const std::u16string path = std::u16string(printer_module_folder) + printer_module_file;
    handle = LoadLibraryW(path.c_str());
    if (!handle) return printer_module_file;
    if (!find(kplx::init_job_name, init_job)) return u"InitJob";
    if (!find(kplx::init_page_name, init_page)) return u"InitPage";
    if (!find(kplx::band_out_name, band_out)) return u"BandOut";
    if (!find(kplx::terminate_page_name, terminate_page)) return u"TerminatePage";
    if (!find(kplx::destroy_job_name, destroy_job)) return u"DestroyJob";
    return nullptr;
  }
};

// One end_picture. Whatever way the page ends, the destructor leaves the device as the next page
// expects it: module freed, copy-file state cleared, dialog destroyed, stream closed, plot status
// forgotten and page image released.
class PagePrint {
 public:
  explicit PagePrint(RASTER_Driver& device) : d_(device) {}
  ~PagePrint();
  PagePrint(const PagePrint&) = delete;
  PagePrint& operator=(const PagePrint&) = delete;
  void run();

 private:
  void start_copies();
  void start_job();
  void open_dialog();
  void count_progress();
  void send_rows();
  void band_out(int rows, int top);
  void end_job();
  void replay_copies();
  static void send(const std::uint8_t* data, int length);

  RASTER_Driver& d_;
  int bits_ = 24;
  zwin::PathParts plot_file_;
  bool stream_open_ = false;
  std::unique_ptr<Vexo::RowReader> reader_;
  RowSource rows_;
  std::u16string copy_path_;
  PrinterModule module_;
  std::uint32_t job_ = 0;
  JobParameters job_parameters_;
  PaperAdjustments adjustments_;
  InkSet ink_;
  BorderlessParameters borderless_;
  ModuleSet modules_;
  PageParameters page_;
  std::vector<std::uint8_t> band_;
  float threshold_ = 0;
  float counter_ = 0;
};

// This runs both when run returns and when one of its steps throws, since the page is a local in
// end_picture.
PagePrint::~PagePrint() {
  module_.free();
  reader_.reset();
  copy_file.clear();
  close_spool_status();
  if (stream_open_) d_.m_plotter_io->close();
  d_.m_plot_status = nullptr;
  d_.m_raster_buffer.release();
}

void PagePrint::run() {
  bits_ = bits_per_pixel_of(d_.m_color_system);
  // A page cancelled before printing opens no stream or module; the destructor still releases the
  // page image.
  if (d_.is_cancelled()) return;
  plot_file_ = zwin::split_path(plot_file_name_of(d_.definition()));
  if (!d_.m_plotter_io->open()) fail(MessageId::module_load, u"m_plotter_io");
  // Set only after a successful open, so the destructor closes only a stream that was opened.
  stream_open_ = true;
  reader_.reset(d_.m_raster_buffer.open_row_reader(0, d_.m_margin_y));
  if (!reader_) return;
  rows_.reader = reader_.get();
  // The row buffer holds four bytes for each pixel of the reader's width.
  rows_.row.resize(4 * static_cast<std::size_t>(reader_->size().width));
  start_copies();
  start_job();
  // Room for two lines of four bytes a pixel, plus 8 bytes; send_rows writes the second line at an
  // offset of 4 x m_band_width.
  band_.assign(8 * static_cast<std::size_t>(d_.m_width > 0 ? d_.m_width : 0) + 8, 0);
  open_dialog();
  send_rows();
  end_job();
  // The copy file is closed once the first copy is recorded; replay_copies opens it again for
  // reading.
  copy_file.close();
  if (d_.m_copies >= 2)
    replay_copies();
  else
    close_spool_status();
}

void PagePrint::start_copies() {
  copy_file.clear();
  // A page written to a named plot file is printed once, whatever m_copies asked for.
  if (d_.m_copies >= 2 && !plot_file_.fname.empty()) d_.m_copies = 1;  // a named file gets one copy
  if (d_.m_copies < 2) return;
  copy_path_ = plot_file_.drive + plot_file_.dir + copy_file_name;
  if (!copy_file.start(copy_path_.c_str(), d_.m_height)) fail(MessageId::temporary_file, copy_path_.c_str());
}

void PagePrint::start_job() {
  if (const WCHAR* missing = module_.load()) fail(MessageId::module_load, missing);
  d_.fill_job_parameters(job_parameters_);
  d_.fill_paper_adjustments(adjustments_);
  d_.fill_ink_set(ink_);
  job_parameters_.adjustments = &adjustments_;
  job_parameters_.ink_set = &ink_;
  if (d_.m_media_source == RollBorderless) {
    borderless_ = {1, 2, 0, 0};
    job_parameters_.borderless = &borderless_;
  }
  d_.fill_module_set(modules_);
  if (rgb_grey_flag || palette_grey_flag || d_.m_color_system == TV_Color_System_Bitonal) job_parameters_.column3 = 0;

  // A non-zero result is a failure. InitPage needs the job handle that InitJob returned, so the
  // order is fixed.
  if (std::int32_t result = module_.init_job(&job_, &job_parameters_, &modules_)) fail_with_module_result(result);
  d_.fill_page_parameters(page_);
  if (std::int32_t result = module_.init_page(job_, &page_)) fail_with_module_result(result);
}

void PagePrint::open_dialog() {
  const bool copies = d_.m_copies >= 2;
  // For example, 5000 rows and 3 copies give a threshold of 150 calls for each step of the copies
  // bar.
  threshold_ = static_cast<float>(d_.m_height) * static_cast<float>(d_.m_copies) / 100.0f;
  counter_ = 0;
  int template_id = spool_status_to_printer;
  // No device drew on the page: nothing-drawn dialog; a named plot file: file dialog; otherwise
  // the printer dialog.
  if (!current_output_device())
    template_id = spool_status_nothing_drawn;
  else if (!plot_file_.fname.empty())
    template_id = spool_status_to_file;
  open_spool_status(get_resource_module(), template_id, d_.m_height, copies ? copies_bar_maximum : 0);
  if (copies) {
    SetWindowTextW(spool_status.dialog, zwin::format(device_texts.spool_title_with_copies, d_.m_copies).c_str());
  } else {
    SetDlgItemTextW(spool_status.dialog, number_of_copies_text, device_texts.current_page);
    SetDlgItemTextW(spool_status.dialog, current_page_text, u"");
  }
  step_progress(spool_status.copies_bar);
  copy_file.boundary();  // what InitJob and InitPage wrote is the first chunk
}

void PagePrint::count_progress() {
  counter_ += 1.0f;
  // A threshold below 1, as with 50 rows and one copy (0.5), steps the bar on every call.
  if (threshold_ <= counter_) {
    counter_ = 0;
    step_progress(spool_status.copies_bar);
  }
}

void PagePrint::band_out(int rows, int top) {
  const int width = d_.m_band_width;
  const BandRect source{0, 0, width, rows};
  const BandData data{4 * width, band_.data()};
  // The destination rows run from top to top + rows, with four bytes a pixel in each source line.
  const BandRect destination{0, top, width, top + rows};
  const BandExtra extra{};
  if (std::int32_t result = module_.band_out(job_, &source, &data, nullptr, &destination, &extra))
    fail_with_module_result(result);
}

void PagePrint::send_rows() {
  // For example, 1000 rows with a margin of 10 send rows 10 to 989; a borderless roll stops one
  // row earlier.
  const int limit = d_.m_height - d_.m_margin_y - (d_.m_media_source == RollBorderless ? 1 : 0);
  const std::size_t second_line = 4 * static_cast<std::size_t>(d_.m_band_width > 0 ? d_.m_band_width : 0);
  bool second = false;
  int bands = 0;
  bool reached_limit = true;
  for (int y = d_.m_margin_y; y < limit; ++y) {
    step_progress(spool_status.rows_bar);
    count_progress();
    // A cancel drops the remaining copies and the unsent half band, and the module's job is still
    // ended by end_job.
    if (d_.is_cancelled()) {
      d_.m_copies = 1;
      reached_limit = false;
      break;
    }
    std::uint8_t* line = band_.data() + (second ? second_line : 0);
    if (!convert_band_line(rows_, bits_, rgb_grey_flag != 0, y, d_.m_width, line)) {
      reached_limit = false;
      break;
    }
    second = !second;
    // A band goes out each time the second line is filled; an odd row count leaves one line that
    // is sent alone after the loop, e.g. 979 rows give 489 bands and one single line.
    if (!second) band_out(2, 2 * bands++);
    // A chunk boundary follows every row, whether or not a band was sent for it.
    copy_file.boundary();
  }
  if (reached_limit && second) {
    band_out(1, limit - 1);
    copy_file.boundary();
  }
}

// The module's results from TerminatePage and DestroyJob are not checked; the row source's reader
// pointer is nulled so that it never refers to the freed reader.
void PagePrint::end_job() {
  band_.clear();
  band_.shrink_to_fit();
  module_.terminate_page(job_);
  module_.destroy_job(job_);
  module_.free();
  reader_.reset();
  rows_.reader = nullptr;
}

// Printer data go only to the current output device; with none selected they are dropped.
void PagePrint::send(const std::uint8_t* data, int length) {
  if (RASTER_Driver* device = current_output_device()) device->write_output(data, length);
}

void PagePrint::replay_copies() {
  if (!copy_file.open_for_replay()) fail(MessageId::temporary_file, copy_path_.c_str());
  // The buffer is one byte larger than the largest chunk, so any chunk fits.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(copy_file.largest_chunk()) + 1);
  const int last = copy_file.last_chunk();
  // Copy 1 was printed while drawing; copies 2 to m_copies are replayed, each from chunk 0 to the
  // last chunk.
  for (int copy = 2; copy <= d_.m_copies; ++copy) {
    if (!copy_file.rewind()) fail(MessageId::temporary_file, copy_path_.c_str());
    set_progress_range(spool_status.rows_bar, last);
    counter_ = 0;
    for (int chunk = 0; chunk <= last; ++chunk) {
      if (d_.is_cancelled()) {
        // The module's closing data end the printer's page and job once more.
        if (copy_file.read_last(buffer.data())) send(buffer.data(), copy_file.chunk_size(last));
        return;  // the clean-up closes the file and the dialog
      }
      step_progress(spool_status.rows_bar);
      count_progress();
      if (!copy_file.read_next(chunk, buffer.data())) fail(MessageId::temporary_file, copy_path_.c_str());
      send(buffer.data(), copy_file.chunk_size(chunk));
    }
  }
  close_spool_status();
  copy_file.close();
}

}  // namespace

// All page work and clean-up are in PagePrint; its destructor runs whether run returns or throws.
void RASTER_Driver::end_picture() {
  PagePrint page(*this);
  page.run();
}
