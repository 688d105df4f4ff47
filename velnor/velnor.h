// Velnor: the mail-service library's exported functions.
// Plain C functions over narrow strings (UTF-8 here). Text results are copied into the caller's buffer: at most
// size - 1 bytes, always zero-terminated; a null buffer or a size of 0 or less receives nothing.
#pragma once

#include <cstdint>

#define VELNOR_API extern "C" __attribute__((visibility("default")))

// Mail records
VELNOR_API int CreateMail(int handle, int type);
VELNOR_API int ImportBodyFromFile(int handle, const char* path, int kind);
VELNOR_API int SetMailFile(int handle, const char* path);
VELNOR_API int SetMessageField(int handle, const char* name, const char* value);
VELNOR_API int AttachFile(int handle, const char* path);
VELNOR_API int SmtpCommand(int handle, const char* verb, const char* argument);
VELNOR_API int SetSmtpRelay(int handle, const char* host, const char* mailbox, int port, int tls,
                            int authentication, const char* user, const char* password);
VELNOR_API int ClearMail(int handle);
VELNOR_API int SendQueryLog(int handle, char* buffer, int size);
VELNOR_API int SendQueryResult(int handle, const char* recipient, char* buffer, int size);

// Message encoding: the record's message as a MIME file at path; 1 when a message was written, else 0.
VELNOR_API int EncodeMail(int handle, const char* path);
// The same message kept in the record instead of a file: SendMail sends exactly the bytes EncodeMail would have
// written, without a file to write, read back and delete. 1 when a message was composed, else 0.
VELNOR_API int EncodeMailToMemory(int handle);

// SMTP delivery. window: an edit control (HWND as an integer) that shows the conversation live, or 0.
VELNOR_API int SendMail(int handle, int verbose, std::uintptr_t window);
// The caller's run flag for all SMTP traffic (SendMail, SMTPTest): while it reads 0, every connect, send and wait
// for a reply gives up within a moment and no further address is tried. A null pointer changes nothing. Returns
// the pointer given.
VELNOR_API int* SmtpINIT(int* run_flag);
// SMTP account test: 1 passed, -1 .. -7 the step that failed, with its text in the buffer.
VELNOR_API int SMTPTest(const char* sender, const char* server, int port, int tls, int authentication,
                        const char* user, const char* password, const char* helo, char* buffer, int size);

// TLS server certificates: the file (the data folder's certificates.ini) that remembers, per server, the
// certificate first seen there, so that a server with a certificate of its own (self-signed, an internal authority)
// is accepted as long as it keeps that certificate. Until a path is given, and after a null or empty one, only
// certificates that verify against the system's trust store are accepted. 1 when a file is set, else 0.
VELNOR_API int SslTrustFile(const char* path);

// Base64
VELNOR_API void base64encode(const unsigned char* data, int length, char* buffer, int size);
VELNOR_API void base64decode(char* text);

// POP3 sessions, one per mailbox name. A log window is the handle of an edit control that shows the session log
// live, or 0.
VELNOR_API int Pop3Start(const char* name, std::uintptr_t log_window);
VELNOR_API int Pop3Clear(int handle);
VELNOR_API int* Pop3INIT(int* run_flag);
VELNOR_API int Pop3CONNECT(int handle, const char* server, int port, int ssl, const char* user, const char* password);
VELNOR_API int Pop3STAT(int handle);
VELNOR_API int Pop3UIDL(int handle, int number, char* buffer, int size);
VELNOR_API int Pop3TOP(int handle, int number, char* buffer, int size);
VELNOR_API int Pop3RETR(int handle, int number, const char* path);
VELNOR_API int Pop3DELE(int handle, int number);
VELNOR_API int Pop3QUIT(int handle);
VELNOR_API int Pop3STOP();
VELNOR_API int Pop3QueryLog(int handle, int which, char* buffer, int size);
VELNOR_API int Pop3Detect(const char* server, int port, int ssl, const char* user, const char* password,
                          char* buffer, int size);

// Header decoding. DecodeHeader parses a header block (length 0 or less: up to the first NUL) and returns the handle
// it is held under: the given handle when the table holds it, else a new one; 0 when the text does not parse.
VELNOR_API int DecodeHeader(int handle, const char* text, int length);
// Copies the named field's decoded value ("Date" as local time) into the buffer. The handle, or 0 when unknown.
VELNOR_API int DecodeGetField(int handle, const char* name, char* buffer, int size);
// Frees the entry; returns the handle given.
VELNOR_API int DecodeClear(int handle);
