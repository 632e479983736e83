#pragma once
// A self-signed certificate for 127.0.0.1 to 127.0.0.4 and localhost, made in memory when a
// test starts.

#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

struct TestCertificate {
  X509* certificate = nullptr;
  EVP_PKEY* key = nullptr;
  std::string pem;  // the certificate in PEM form

  TestCertificate();  // makes a new EC P-256 key and a certificate valid for one day
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;
};
