// The host's plot configuration dialogs, played from the configuration file: fills the plotter
// definition of the plot after the driver's caps loader has read its DRC file.
#pragma once
#include <string>

#include "config_file.h"
#include "plotcfg/class_factory.h"

namespace plothost {

// What the shoebox carries besides the configuration.
struct ShoeboxSettings {
  TV_Plot_Status* status = nullptr;
  std::u16string plot_file_name;  // empty: the plot goes to the printer (the host's spool)
  std::u16string temp_folder;
};

// Selects media, resolution and colour setting, copies, bounds and media flag, and sets every
// custom configuration item (the capabilities' defaults first, then the file's). A name that the
// capabilities do not offer throws InputError at its place in the configuration file, with the
// choices offered or the nearest of them.
void apply_configuration(const TV_Plotter_Class_Factory& factory, TV_Plotter_Definition& definition, const PlotConfig& config);
// The same for a plot: with the shoebox.
void configure_definition(const TV_Plotter_Class_Factory& factory, TV_Plotter_Definition& definition,
                          const PlotConfig& config, const ShoeboxSettings& shoebox);

}  // namespace plothost
