-- Common database, version 1: print models, printer fonts, stored e-mail texts.

CREATE TABLE StaLasTes (
  Programma %CODICE(60)% NOT NULL,
  Modello %CODICE(20)% NOT NULL,
  Descrizione VARCHAR(100),
  PRIMARY KEY (Programma, Modello)
);

CREATE TABLE StaModTes (
  Programma %CODICE(60)% NOT NULL,
  Modello %CODICE(20)% NOT NULL,
  Descrizione VARCHAR(100),
  PRIMARY KEY (Programma, Modello)
);

CREATE TABLE StEtLasTes (
  Programma %CODICE(60)% NOT NULL,
  Modello %CODICE(20)% NOT NULL,
  Descrizione VARCHAR(100),
  PRIMARY KEY (Programma, Modello)
);

CREATE TABLE StEtModTes (
  Programma %CODICE(60)% NOT NULL,
  Modello %CODICE(20)% NOT NULL,
  Descrizione VARCHAR(100),
  PRIMARY KEY (Programma, Modello)
);

CREATE TABLE StaLasFontPers (
  Progressivo INTEGER NOT NULL PRIMARY KEY,
  Nome VARCHAR(60),
  Size DOUBLE PRECISION,
  Bold %CODICE(1)%,
  Italic %CODICE(1)%,
  Strike %CODICE(1)%,
  Underline %CODICE(1)%
);

CREATE TABLE Appoggio (
  Codice %CODICE(30)% NOT NULL PRIMARY KEY,
  Descr1 VARCHAR(255),
  Descr2 VARCHAR(255),
  Descr3 VARCHAR(255),
  Descr4 VARCHAR(255),
  Descr5 VARCHAR(255),
  Memo1 TEXT,
  Memo2 TEXT,
  Memo3 TEXT,
  Memo4 TEXT,
  Memo5 TEXT
);
