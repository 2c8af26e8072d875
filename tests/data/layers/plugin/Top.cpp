#include "editor/Below.h"
#include "host/Below.h"
