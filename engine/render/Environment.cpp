#include "engine/render/Environment.h"
