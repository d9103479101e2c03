// Inside the application state: the services installed for it.
#pragma once

#include "common/app_state.h"

const AppStateServices& CurrentAppStateServices();
