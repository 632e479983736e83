#include "tests/support/nss_trust.h"

#include <cert.h>
#include <certdb.h>
#include <nss.h>
#include <pk11pub.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

bool WriteTrust(const std::string& folder, const std::string& pem) {
  if (NSS_Initialize(("sql:" + folder).c_str(), "", "", SECMOD_DB, 0) != SECSuccess) return false;
  bool trusted = false;
  CERTCertificate* cert =
      CERT_DecodeCertFromPackage(const_cast<char*>(pem.data()), static_cast<int>(pem.size()));
  PK11SlotInfo* slot = PK11_GetInternalKeySlot();
  if (cert != nullptr && slot != nullptr) {
    if (PK11_NeedUserInit(slot)) PK11_InitPin(slot, "", "");
    CERTCertTrust trust;
    trusted = PK11_ImportCert(slot, cert, CK_INVALID_HANDLE, "trawlix-test-service", PR_FALSE) ==
                  SECSuccess &&
              CERT_DecodeTrustString(&trust, "CT,C,C") == SECSuccess &&
              CERT_ChangeCertTrust(CERT_GetDefaultCertDB(), cert, &trust) == SECSuccess;
  }
  if (slot != nullptr) PK11_FreeSlot(slot);
  if (cert != nullptr) CERT_DestroyCertificate(cert);
  return NSS_Shutdown() == SECSuccess && trusted;
}

}  // namespace

bool TrustCertificateInHome(const std::string& home, const std::string& pem) {
  const std::string folder = home + "/.pki/nssdb";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) ::_exit(WriteTrust(folder, pem) ? 0 : 1);
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
