#include "look/Below.h"
#include "host/Peer.h"
