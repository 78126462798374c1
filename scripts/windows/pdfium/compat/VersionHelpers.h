// mingw la trae en minúsculas.
#include <versionhelpers.h>
