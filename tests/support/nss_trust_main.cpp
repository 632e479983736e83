// trawlix-nss-trust: writes a certificate, trusted as an authority, into a fresh NSS
// database; TrustCertificateInHome runs it. A process of its own: NSS never starts inside
// a test process whose other threads (the fake service's, Qt's) may hold locks at the
// moment of a fork, and the browser started afterwards opens the database afresh.
//
//   trawlix-nss-trust FOLDER PEM      exit code 0 when the certificate is in FOLDER, trusted

#include <cert.h>
#include <certdb.h>
#include <nss.h>
#include <pk11pub.h>

#include <string>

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

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return WriteTrust(argv[1], argv[2]) ? 0 : 1;
}
