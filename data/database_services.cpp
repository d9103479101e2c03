/*
 * Keeps the installed services in one copy inside this file and hands text-code upgrades to them;
 * the text comes back unchanged while no upgrade is installed.
 */
#include "data/database_services.h"

namespace {

DatabaseServices gDatabaseServices;

}  // namespace

void SetDatabaseServices(const DatabaseServices& services) { gDatabaseServices = services; }

std::string UpgradeDatabaseTextCodes(std::string_view text) {
  return gDatabaseServices.upgradeTextCodes != nullptr ? gDatabaseServices.upgradeTextCodes(text)
                                                       : std::string(text);
}
