-- Company database, version 3.

-- The issue of a receipt in progress, one row per user and workstation: written before the
-- register file is handed over and deleted when the issue ends, so that a till that died
-- half-way finds at its next start what is left to put right by hand.
--   Stato "R": the file is being handed to the register (NomeFile: its temporary name);
--   Stato "T": the day's totals are committed (AnnoMov, NumRegMov: the stock movement once made).
CREATE TABLE VenduliniGiornale (
  Utente %CODICE(30)% NOT NULL,
  Terminale %CODICE(64)% NOT NULL,
  Stato %CODICE(5)%,
  NomeFile VARCHAR(255),
  AnnoMov INTEGER,
  NumRegMov INTEGER,
  Ora TIMESTAMP,
  PRIMARY KEY (Utente, Terminale)
);
