#include "html/js/Value.h"

#include "html/engine/IEngine.h"
#include "html/js/DomValue.h"
#include "html/js/JSON.h"
#include "html/js/Primitive.h"
