// Reply slots whose operations are not carried by this build yet. Each is replaced by the
// topic file of its operations as they arrive; until then a reply changes nothing.
#include "core/context/contexttask.h"

