#include "platform/menu/AmbienteSuite.h"

AmbienteSuite *AmbienteSuite::Istanza()
{
    // Lives as long as the program, like the other suite objects.
    if (!goLinPagGlob)
        goLinPagGlob = new AmbienteSuite;
    return goLinPagGlob;
}
