// The Windows platform calls available to the driver.
#pragma once
#include "win/codepage.h"
#include "win/file.h"
#include "win/gdi.h"
#include "win/loader.h"
#include "win/msgbox.h"
#include "win/path.h"
#include "win/types.h"
#include "win/user.h"
#include "win/version.h"
#include "win/wcrt.h"
