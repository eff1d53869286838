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
// custom configuration item (the capabilities' defaults first, then the file's). What the
// configuration takes by what it is (the sample's paper, by its source and size; with no colour
// given, the true-colour setting, by its colour system) is selected by the plug-in's own name, in
// the plug-in's language. A name that the capabilities do not offer throws InputError at its place
// in the configuration file, with the plug-in's own name for the same size when a shipped plug-in
// of another language gives that name, or the choices offered or the nearest of them; a default
// they do not offer throws it without a place, saying it is the default. Returns the configuration
// with the names selected.
PlotConfig apply_configuration(const TV_Plotter_Class_Factory& factory, TV_Plotter_Definition& definition,
                               const PlotConfig& config);
// The same for a plot: with the shoebox.
void configure_definition(const TV_Plotter_Class_Factory& factory, TV_Plotter_Definition& definition,
                          const PlotConfig& config, const ShoeboxSettings& shoebox);

}  // namespace plothost
