-- Common database, version 2: the menu's entries, which the menu program answers from its own
-- database (the common one) when a program asks for a program's caption and description.

CREATE TABLE MenuDett (
  Chiave %CODICE(30)% NOT NULL,
  ChiaveSec %CODICE(30)% NOT NULL,
  Caption VARCHAR(100),
  DescPrg VARCHAR(100),
  PRIMARY KEY (Chiave, ChiaveSec)
);
