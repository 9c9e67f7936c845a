-- Company database, version 7.

-- The lines of a receipt whose stock movement is still to be made, kept with the journal of
-- its issue (one set per user and workstation): written in the transaction that posts the
-- day's totals and deleted with the journal row, so that the movement is made from what was
-- issued even after the user's work rows have gone to the next receipt.
CREATE TABLE VenduliniGiornaleDett (
  Utente %CODICE(30)% NOT NULL,
  Terminale %CODICE(64)% NOT NULL,
  RigLiv INTEGER NOT NULL,
  RigDet INTEGER,
  TipoRiga %CODICE(1)%,
  Articolo %CODICE(30)%,
  Descrizione VARCHAR(255),
  Qta DOUBLE PRECISION,
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  ValUnitarioScont DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  Iva %CODICE(10)%,
  PercIva DOUBLE PRECISION,
  ScontoTot VARCHAR(30),
  GruppoVen %CODICE(2)%,
  MastroVen %CODICE(2)%,
  ContoVen %CODICE(10)%,
  Omaggio %CODICE(1)%,
  PRIMARY KEY (Utente, Terminale, RigLiv)
);

CREATE TABLE VenduliniGiornaleLiv (
  Utente %CODICE(30)% NOT NULL,
  Terminale %CODICE(64)% NOT NULL,
  RigLiv INTEGER NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  Qta DOUBLE PRECISION,
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  ValUnitarioScont DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  PercIva DOUBLE PRECISION,
  FlagStato %CODICE(1)%,
  PRIMARY KEY (Utente, Terminale, RigLiv, Livello1, Livello2)
);
