#include "plotcfg/class_factory.h"

// Each creator: a new product with TV_Object's operator new, constructed with the creator's
// arguments (the texts of the capabilities and configuration creators are not used).
#define TV_PLOTCFG_DEFINE_CREATOR(name, result, product, params, args) \
  result* TV_Std_Plotter_Class_Factory::TD_Create_##name params const { return new product args; }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
TV_PLOTCFG_CREATORS(TV_PLOTCFG_DEFINE_CREATOR)
#pragma GCC diagnostic pop
#undef TV_PLOTCFG_DEFINE_CREATOR
