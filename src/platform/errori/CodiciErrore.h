#pragma once
// Error numbers that callers compare (after FunzGen::CodErrore). The database layer maps
// SQLite and PostgreSQL failures to the engine numbers below, once.
namespace CodiciErrore {

// Raised by MenuClient::Connetti when no menu program is running; FunzGen::CodErrore(5) gives it.
constexpr long MenuNonInEsecuzione = 429;
// Out of memory; FunzGen::CodErrore(7) gives it.
constexpr long MemoriaEsaurita = 7;

// A currency conversion at a missing or zero exchange rate.
constexpr long CambioNonValido = 11;
// A file that cannot be read, written or deleted.
constexpr long AccessoFile = 75;
// Files and folders: a name that names no file, a disk's failure while writing, a full disk, a
// name already held, a path that leads nowhere.
constexpr long NomeFileNonValido = 52;
constexpr long ErroreDispositivo = 57;
constexpr long FileEsistente = 58;
constexpr long DiscoPieno = 61;
constexpr long PercorsoNonTrovato = 76;
// A setting whose value cannot be used (a negative position or length).
constexpr long ValoreNonValido = 380;

constexpr long NessunRecordCorrente = 3021;
constexpr long ChiaveDuplicata = 3022;
constexpr long SoloLettura = 3027; // a write refused to a read-only window or object
constexpr long LoginNonValido = 3031;
constexpr long LoginNonRiuscito = 3059;
constexpr long ConnessioneFallita = 3146;
// The user's lock of the company database is another program's: a session opened again after a
// lost connection found that program started meanwhile (the database is in use by it).
constexpr long UtenteGiaAlLavoro = 3006;
constexpr long DatiCambiati = 3197;
constexpr long RecordBloccato = 3260;
constexpr long DatabaseNonRiconosciuto = 3343;

} // namespace CodiciErrore
