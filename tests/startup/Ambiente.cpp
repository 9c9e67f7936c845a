#include "Ambiente.h"
