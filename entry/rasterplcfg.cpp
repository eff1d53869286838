#include "entry/rasterplcfg.h"

#include <memory>

#include "entry/rasterplcf.h"

namespace {

const WCHAR* const revision = u"$Workfile: rasterplcfg $ $Revision: 5 $";
const WCHAR* const constructor = u"TV_RASTER_Plotter_Configuration::TV_RASTER_Plotter_Configuration";

}  // namespace

TV_RASTER_Plotter_Configuration::TV_RASTER_Plotter_Configuration() {
  std::unique_ptr<TV_RASTER_Plotter_Class_Factory> cf(new TV_RASTER_Plotter_Class_Factory);
  if (!cf) throw_tv_error(MessageId::memory_allocation, u".\\rasterplcfg", u"pCF", revision);
  auto media = created_or_throw(cf->TD_Create_Media_Configuration(), constructor, u"pMediaCfg", revision);
  auto io = created_or_throw(cf->TD_Create_Plotter_IO_Configuration(), constructor, u"pIOCfg", revision);
  auto pen = created_or_throw(cf->TD_Create_Pen_Configuration(), constructor, u"pPhysPenCfg", revision);
  auto rcm = created_or_throw(cf->TD_Create_ResColorMem_Configuration(), constructor, u"pRCMCfg", revision);
  auto init_term = created_or_throw(cf->TD_Create_InitTerm_Configuration(), constructor, u"pInitTermCfg", revision);
  auto custom = created_or_throw(cf->TD_Create_Custom_Configurations(), constructor, u"pCustomCfg", revision);
  with_trace(constructor, [&] {
    set_media_configuration(media.get());
    set_io_configuration(io.get());
    set_phys_pen_configuration(pen.get());
    set_res_color_mem_configuration(rcm.get());
    set_init_term_configuration(init_term.get());
    set_custom_configuration(custom.get());
  });
}

TV_RASTER_Plotter_Configuration::~TV_RASTER_Plotter_Configuration() = default;
