#include "device/raster_buffer.h"

#include <memory>

namespace {
// The data type the library is given, and the tile size asked for.
constexpr Vexo::DataModel::TileSize page_tile_size = Vexo::DataModel::TileSize256;
constexpr int write_access = 1;
constexpr int context_options = 4;

// The sizes a page pixel can have: the first plane code is the library's bits-a-pixel code.
struct Plane_Layout {
  Vexo::DataModelAttributes::BitsPerPixel bits_code;
  int bit_count;
};
constexpr Plane_Layout plane_layouts[] = {
    {Vexo::DataModelAttributes::Bits1, 1},
    {Vexo::DataModelAttributes::Bits8, 8},
    {Vexo::DataModelAttributes::Bits32, 32},
};
}  // namespace

Raster_Buffer::~Raster_Buffer() { release(); }

void Raster_Buffer::create_image(int width, int height, int plane_code_1, int, int plane_code_3) {
  release();
  for (const Plane_Layout& layout : plane_layouts) {
    if (layout.bits_code == plane_code_1) {
      make_image(width, height,
                 new Vexo::DataModel(static_cast<Vexo::DataModelAttributes::DataType>(plane_code_3), layout.bits_code,
                                     layout.bit_count));
      return;
    }
  }
  m_size = {width, height};  // no layout for this code: the buffer stays empty
}

void Raster_Buffer::create_palette_image(int width, int height, const Vexo::RgbColor colours[256]) {
  release();
  make_image(width, height, new Vexo::RgbPaletteModel(256, colours));
}

void Raster_Buffer::make_image(int width, int height, Vexo::DataModel* layout) {
  // The layout is deleted as soon as the image exists (the image keeps its own copy), also when
  // making the image throws.
  std::unique_ptr<Vexo::DataModel> owned(layout);
  m_data_model = layout;
  m_size = {width, height};
  Vexo::ImagePixel zero(m_data_model->pixelType());
  zero.setToZero();
  m_image = new Vexo::Image(m_size, *m_data_model, zero, page_tile_size);
  if (m_image) {
    m_image->setFillPixel(zero);
    m_image->clear();
  }
  m_data_model = nullptr;
  owned.reset();
  if (m_image) m_context = m_image->createContext(write_access, context_options);
}

bool Raster_Buffer::is_valid() const { return m_image && m_image->isValid(); }

Vexo::RowReader* Raster_Buffer::open_row_reader(int column, int row) const {
  if (!m_image) return nullptr;
  return m_image->createRowReader(m_size, {column, row}, 0);
}

void Raster_Buffer::release() {
  delete m_context;
  m_context = nullptr;
  m_data_model = nullptr;
  delete m_image;
  m_image = nullptr;
}
