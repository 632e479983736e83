#include "tests/support/nss_trust.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/fake_douyin_service.h"

extern char** environ;

bool TrustCertificateInHome(const std::string& home, const std::string& pem) {
  const std::string folder = home + "/.pki/nssdb";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Spawned, not forked: the caller has threads of its own by now, and a forked child that
  // goes on to allocate can wait forever on a lock one of them held.
  const std::string tool = TRAWLIX_NSS_TRUST_TOOL;
  char* const args[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(folder.c_str()),
                        const_cast<char*>(pem.c_str()), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, tool.c_str(), nullptr, nullptr, args, environ) != 0) return false;
  int status = 0;
  pid_t waited = 0;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

FakeDouyinService& SharedTrustedService() {
  static FakeDouyinService* service = [] {
    auto* made = new FakeDouyinService;
    const char* home = std::getenv("HOME");
    if (home == nullptr || !TrustCertificateInHome(home, made->CertificatePem())) {
      std::fprintf(stderr, "the fake service's certificate could not be trusted in $HOME/.pki/nssdb\n");
      std::abort();
    }
    return made;
  }();
  return *service;
}
