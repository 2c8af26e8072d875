#pragma once
#include "dsp/Below.h"
#include "editor/Above.h"
