#include "entry/rasterplcaps.h"

#include <memory>

#include "entry/rasterplcf.h"

namespace {

const WCHAR* const revision = u"$Workfile: rasterplcaps $ $Revision: 5 $";
const WCHAR* const constructor = u"TV_RASTER_Plotter_Capabilities::TV_RASTER_Plotter_Capabilities";

}  // namespace

TV_RASTER_Plotter_Capabilities::TV_RASTER_Plotter_Capabilities() {
  std::unique_ptr<TV_RASTER_Plotter_Class_Factory> cf(new TV_RASTER_Plotter_Class_Factory);
  if (!cf) throw_tv_error(MessageId::memory_allocation, constructor, u"pCF", revision);
  auto media = created_or_throw(cf->TD_Create_Media_Capabilities(), constructor, u"pMediaCaps", revision);
  auto io = created_or_throw(cf->TD_Create_Plotter_IO_Capabilities(), constructor, u"pIOCaps", revision);
  auto pen = created_or_throw(cf->TD_Create_Pen_Capabilities(), constructor, u"pPhysPenCaps", revision);
  auto raster = created_or_throw(cf->TD_Create_Raster_Capabilities(), constructor, u"pRasterCaps", revision);
  auto linetype = created_or_throw(cf->TD_Create_Linetype_Capabilities(), constructor, u"pLinetypeCaps", revision);
  auto rcm = created_or_throw(cf->TD_Create_ResColorMem_Capabilities(), constructor, u"pRCMCaps", revision);
  auto init_term = created_or_throw(cf->TD_Create_InitTerm_Capabilities(), constructor, u"pInitTermCaps", revision);
  auto custom = created_or_throw(cf->TD_Create_Custom_Capabilities(), constructor, u"pCustomCaps", revision);
  // The base keeps its own copies; the temporaries go when the constructor ends.
  with_trace(constructor, [&] {
    set_media_capabilities(media.get());
    set_io_capabilities(io.get());
    set_phys_pen_capabilities(pen.get());
    set_raster_capabilities(raster.get());
    set_linetype_capabilities(linetype.get());
    set_res_color_mem_capabilities(rcm.get());
    set_init_term_capabilities(init_term.get());
    set_custom_capabilities(custom.get());
  });
}

TV_RASTER_Plotter_Capabilities::~TV_RASTER_Plotter_Capabilities() = default;
