// The plot-configuration library: everything a plotter driver and its host share.
#pragma once
#include "plotcfg/class_factory.h"
#include "plotcfg/plotter.h"
