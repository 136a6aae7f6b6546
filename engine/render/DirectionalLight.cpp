#include "engine/render/DirectionalLight.h"
