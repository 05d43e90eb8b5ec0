// The whole math library in one include.
#pragma once

#include "Math/KTGeometry.h"
#include "Math/KTMath.h"
#include "Math/KTMathJson.h"
#include "Math/KTMtx33.h"
#include "Math/KTMtx44.h"
#include "Math/KTTransform.h"
#include "Math/KTVec2.h"
#include "Math/KTVec3.h"
#include "Math/KTVec4.h"
