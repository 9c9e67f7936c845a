-- Common database, version 3: the texts of the print templates, one a print key, type ("L"
-- proportional, "M" fixed width) and model.

CREATE TABLE StaModTesti (
  Programma %CODICE(60)% NOT NULL,
  Tipo %CODICE(1)% NOT NULL,
  Modello %CODICE(20)% NOT NULL,
  Testo TEXT,
  PRIMARY KEY (Programma, Tipo, Modello)
);
