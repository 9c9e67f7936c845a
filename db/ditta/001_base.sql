-- Company database, version 1.

-- Document locks: the unique key turns a second station's lock into a duplicate key.
CREATE TABLE LockGest (
  Tipo %CODICE(5)% NOT NULL,
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  Utente %CODICE(30)%,
  Stato %CODICE(5)%,
  Ora TIMESTAMP,
  Gestione %CODICE(10)%,
  Varie VARCHAR(255),
  PadreTipo %CODICE(5)%,
  PadreAnno INTEGER,
  PadreNumReg INTEGER,
  PRIMARY KEY (Tipo, Anno, NumReg)
);

-- Currencies and rounding bands.
CREATE TABLE Monete (
  Moneta %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60),
  NumDec INTEGER,
  NumDecGest INTEGER,
  Operatore VARCHAR(1),
  Cee %CODICE(1)%
);

CREATE TABLE ArrotLire (
  FinoA DOUBLE PRECISION NOT NULL PRIMARY KEY,
  ValArrot DOUBLE PRECISION,
  TipoArrot %CODICE(1)%
);

CREATE TABLE ArrotEuro (
  FinoA DOUBLE PRECISION NOT NULL PRIMARY KEY,
  ValArrot DOUBLE PRECISION,
  TipoArrot %CODICE(1)%
);

-- VAT codes, departments, units, warehouses, countries.
CREATE TABLE TabIva (
  Iva %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(100),
  DescrizioneBreve VARCHAR(30),
  Aliquota DOUBLE PRECISION,
  TipoIva %CODICE(1)%
);

CREATE TABLE Reparti (
  Reparto INTEGER NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60),
  Iva %CODICE(10)%,
  GruppoMerVen %CODICE(2)%,
  MastroMerVen %CODICE(2)%,
  ContoMerVen %CODICE(10)%
);

CREATE TABLE UnitaMisura (
  UM %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60)
);

CREATE TABLE Magazzini (
  Magazzino %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60)
);

CREATE TABLE Stati (
  Stato %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60),
  Iso %CODICE(3)%
);

-- Chart of accounts: customers ("3"), suppliers ("2") and general accounts ("1").
CREATE TABLE PianoConti (
  Gruppo %CODICE(2)% NOT NULL,
  Mastro %CODICE(2)% NOT NULL,
  Conto %CODICE(10)% NOT NULL,
  Tipo %CODICE(1)%,
  Descrizione VARCHAR(100),
  RagSoc VARCHAR(100),
  RagSoc2 VARCHAR(100),
  Indirizzo VARCHAR(100),
  CAP %CODICE(10)%,
  Localita VARCHAR(60),
  Pr %CODICE(5)%,
  Stato %CODICE(10)%,
  PartIva %CODICE(20)%,
  CodFisc %CODICE(20)%,
  Telefono VARCHAR(30),
  Listino %CODICE(10)%,
  Sconto VARCHAR(30),
  Rischio VARCHAR(30),
  Categoria %CODICE(10)%,
  DataChiu TIMESTAMP,
  Fido DOUBLE PRECISION,
  NoteCF TEXT,
  EMail VARCHAR(100),
  EMail2 VARCHAR(100),
  EMail3 VARCHAR(100),
  EMail4 VARCHAR(100),
  EmailDdt INTEGER,
  PersRiferimento VARCHAR(60),
  PercRicListClie DOUBLE PRECISION,
  PRIMARY KEY (Gruppo, Mastro, Conto)
);
CREATE INDEX PianoConti_Tipo ON PianoConti (Tipo, Descrizione);

-- Due dates of the accounts.
CREATE TABLE Scadenze (
  Tipo %CODICE(1)% NOT NULL,
  GruppoScad %CODICE(2)% NOT NULL,
  MastroScad %CODICE(2)% NOT NULL,
  ContoScad %CODICE(10)% NOT NULL,
  DataScad TIMESTAMP NOT NULL,
  NumRata INTEGER NOT NULL,
  EntrataUscita %CODICE(1)%,
  ImportoScadLire DOUBLE PRECISION,
  ImportoScadEuro DOUBLE PRECISION,
  NumRegPag INTEGER,
  DataRegPag TIMESTAMP,
  PRIMARY KEY (Tipo, GruppoScad, MastroScad, ContoScad, DataScad, NumRata)
);

-- Levels (sizes, colours): groups, their members, the level codes.
CREATE TABLE LivGruppi (
  LivGruppo %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60),
  LunCodBarre INTEGER
);

CREATE TABLE Livelli (
  Livello %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60),
  LivBarCode %CODICE(10)%
);
CREATE INDEX Livelli_LivBarCode ON Livelli (LivBarCode);

CREATE TABLE LivComp (
  LivGruppo %CODICE(10)% NOT NULL,
  Livello %CODICE(10)% NOT NULL,
  PRIMARY KEY (LivGruppo, Livello)
);

-- Article attribute classes (five per article).
CREATE TABLE ArtClasseAttr (
  ArtClasse INTEGER NOT NULL,
  ArtClasseAttr %CODICE(10)% NOT NULL,
  Descrizione TEXT,
  PRIMARY KEY (ArtClasse, ArtClasseAttr)
);

-- Articles.
CREATE TABLE Articoli (
  Articolo %CODICE(30)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(100),
  DesLunga TEXT,
  BarCode %CODICE(30)%,
  Reparto INTEGER,
  IvaVendite %CODICE(10)%,
  ArtUM %CODICE(10)%,
  ArtUMAcq %CODICE(10)%,
  FatConAcq DOUBLE PRECISION,
  ArtUMVen %CODICE(10)%,
  FatConVen DOUBLE PRECISION,
  PezziPerConf DOUBLE PRECISION,
  LivGruppo1 %CODICE(10)%,
  LivGruppo2 %CODICE(10)%,
  FlagLivLis %CODICE(1)%,
  Sconto VARCHAR(30),
  ArtGruppo %CODICE(10)%,
  ArtSottoGru %CODICE(10)%,
  Segnalazione %CODICE(1)%,
  ScortaMinima DOUBLE PRECISION,
  Lunghezza DOUBLE PRECISION,
  Larghezza DOUBLE PRECISION,
  Altezza DOUBLE PRECISION,
  ArtRAEE %CODICE(30)%,
  Cauzione %CODICE(1)%,
  Inattivo %CODICE(1)%,
  ArtMag %CODICE(1)%,
  GruppoForAb %CODICE(2)%,
  MastroForAb %CODICE(2)%,
  ContoForAb %CODICE(10)%,
  Maggior DOUBLE PRECISION,
  ArtClasseAttr1 %CODICE(10)%,
  ArtClasseAttr2 %CODICE(10)%,
  ArtClasseAttr3 %CODICE(10)%,
  ArtClasseAttr4 %CODICE(10)%,
  ArtClasseAttr5 %CODICE(10)%
);
CREATE INDEX Articoli_BarCode ON Articoli (BarCode);
CREATE INDEX Articoli_Descrizione ON Articoli (Descrizione);

-- Minimum stock per warehouse and levels.
CREATE TABLE ArtScorte (
  Articolo %CODICE(30)% NOT NULL,
  Magazzino %CODICE(10)% NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  ScortaMinima DOUBLE PRECISION,
  PRIMARY KEY (Articolo, Magazzino, Livello1, Livello2)
);

-- Price lists, list prices by period, promotions.
CREATE TABLE Listini (
  Listino %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60),
  Moneta %CODICE(10)%,
  Ivato %CODICE(1)%,
  Sconto VARCHAR(30),
  ScoSomSost %CODICE(1)%
);

CREATE TABLE ArtListini (
  Articolo %CODICE(30)% NOT NULL,
  Listino %CODICE(10)% NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  DataInizio TIMESTAMP NOT NULL,
  DataFine TIMESTAMP,
  Prezzo DOUBLE PRECISION,
  PrezzoLire DOUBLE PRECISION,
  Sconto VARCHAR(30),
  ScoSomSost %CODICE(1)%,
  PRIMARY KEY (Articolo, Listino, Livello1, Livello2, DataInizio)
);

CREATE TABLE ArtLisPromozioni (
  Articolo %CODICE(30)% NOT NULL,
  Listino %CODICE(10)% NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  DataInizioProm TIMESTAMP NOT NULL,
  DataFineProm TIMESTAMP,
  PrezzoProm DOUBLE PRECISION,
  PrezzoLireProm DOUBLE PRECISION,
  ScontoClie %CODICE(1)%,
  MessProm %CODICE(1)%,
  Descrizione VARCHAR(100),
  PRIMARY KEY (Articolo, Listino, Livello1, Livello2, DataInizioProm)
);

-- Quantity discounts and the discount table ("~ç~" and its cut forms mean any).
CREATE TABLE ScoQua (
  Articolo %CODICE(30)% NOT NULL,
  Gruppo %CODICE(2)% NOT NULL,
  Mastro %CODICE(2)% NOT NULL,
  Conto %CODICE(10)% NOT NULL,
  Categoria %CODICE(10)% NOT NULL,
  ArtGruppo %CODICE(10)% NOT NULL,
  ArtsottoGru %CODICE(10)% NOT NULL,
  DaQuantita DOUBLE PRECISION NOT NULL,
  Prezzo DOUBLE PRECISION,
  PrezzoLire DOUBLE PRECISION,
  Sconto VARCHAR(30),
  ScoTabSost %CODICE(1)%,
  ScoCliSost %CODICE(1)%,
  PercRidProvv DOUBLE PRECISION,
  PRIMARY KEY (Articolo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru, DaQuantita)
);
CREATE INDEX ScoQua_Gruppi ON ScoQua (ArtGruppo, ArtsottoGru, Categoria);
CREATE INDEX ScoQua_Conto ON ScoQua (Gruppo, Mastro, Conto);

CREATE TABLE Sconti (
  Articolo %CODICE(30)% NOT NULL,
  Tipo %CODICE(1)% NOT NULL,
  Gruppo %CODICE(2)% NOT NULL,
  Mastro %CODICE(2)% NOT NULL,
  Conto %CODICE(10)% NOT NULL,
  Categoria %CODICE(10)% NOT NULL,
  ArtGruppo %CODICE(10)% NOT NULL,
  ArtsottoGru %CODICE(10)% NOT NULL,
  Prezzo DOUBLE PRECISION,
  PrezzoLire DOUBLE PRECISION,
  Sconto VARCHAR(30),
  SommaSost %CODICE(1)%,
  PercRidProvv DOUBLE PRECISION,
  PRIMARY KEY (Articolo, Tipo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru)
);
CREATE INDEX Sconti_Gruppi ON Sconti (ArtGruppo, ArtsottoGru, Categoria);
CREATE INDEX Sconti_Conto ON Sconti (Gruppo, Mastro, Conto);

-- Stock progressives, yearly costs, supplier articles.
CREATE TABLE ArticoliProg (
  Anno INTEGER NOT NULL,
  Magazzino %CODICE(10)% NOT NULL,
  Articolo %CODICE(30)% NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  QtaIniziale DOUBLE PRECISION DEFAULT 0,
  ValIniziale DOUBLE PRECISION DEFAULT 0,
  ValInizialeLire DOUBLE PRECISION DEFAULT 0,
  QtaCarico DOUBLE PRECISION DEFAULT 0,
  ValCarico DOUBLE PRECISION DEFAULT 0,
  ValCaricoLire DOUBLE PRECISION DEFAULT 0,
  QtaScarico DOUBLE PRECISION DEFAULT 0,
  ValScarico DOUBLE PRECISION DEFAULT 0,
  ValScaricoLire DOUBLE PRECISION DEFAULT 0,
  ValScaUC DOUBLE PRECISION DEFAULT 0,
  ValScaUCLire DOUBLE PRECISION DEFAULT 0,
  DataUltCarico TIMESTAMP,
  DataUltScarico TIMESTAMP,
  ProgrQta1 DOUBLE PRECISION DEFAULT 0,
  ProgrQta2 DOUBLE PRECISION DEFAULT 0,
  ProgrQta3 DOUBLE PRECISION DEFAULT 0,
  ProgrQtaIniz1 DOUBLE PRECISION DEFAULT 0,
  ProgrQtaIniz2 DOUBLE PRECISION DEFAULT 0,
  ProgrQtaIniz3 DOUBLE PRECISION DEFAULT 0,
  QtaOrdFor DOUBLE PRECISION DEFAULT 0,
  ValOrdFor DOUBLE PRECISION DEFAULT 0,
  ValOrdForLire DOUBLE PRECISION DEFAULT 0,
  QtaImpCli DOUBLE PRECISION DEFAULT 0,
  ValImpCli DOUBLE PRECISION DEFAULT 0,
  ValImpCliLire DOUBLE PRECISION DEFAULT 0,
  PRIMARY KEY (Anno, Magazzino, Articolo, Livello1, Livello2)
);
CREATE INDEX ArticoliProg_Articolo ON ArticoliProg (Anno, Articolo, Livello1, Livello2);

CREATE TABLE ArticoliCosti (
  Anno INTEGER NOT NULL,
  Articolo %CODICE(30)% NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  MedioPonderale DOUBLE PRECISION DEFAULT 0,
  MedioPonderaleLire DOUBLE PRECISION DEFAULT 0,
  CMPValido %CODICE(1)%,
  CostoUltimo DOUBLE PRECISION DEFAULT 0,
  CostoUltimoLire DOUBLE PRECISION DEFAULT 0,
  DataCostoUltimo TIMESTAMP,
  CostoPiu DOUBLE PRECISION DEFAULT 0,
  CostoPiuLire DOUBLE PRECISION DEFAULT 0,
  DataCostoPiu TIMESTAMP,
  QtaAcquisti DOUBLE PRECISION DEFAULT 0,
  ValAcquisti DOUBLE PRECISION DEFAULT 0,
  ValAcquistiLire DOUBLE PRECISION DEFAULT 0,
  QtaVenduto DOUBLE PRECISION DEFAULT 0,
  ValVenduto DOUBLE PRECISION DEFAULT 0,
  ValVendutoLire DOUBLE PRECISION DEFAULT 0,
  QtaMedioC DOUBLE PRECISION DEFAULT 0,
  ValMedioC DOUBLE PRECISION DEFAULT 0,
  ValMedioCLire DOUBLE PRECISION DEFAULT 0,
  PRIMARY KEY (Anno, Articolo, Livello1, Livello2)
);

CREATE TABLE ArticoliFor (
  Articolo %CODICE(30)% NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  GruppoFor %CODICE(2)% NOT NULL,
  MastroFor %CODICE(2)% NOT NULL,
  ContoFor %CODICE(10)% NOT NULL,
  DataUltAcq TIMESTAMP,
  Moneta %CODICE(10)%,
  CostoUltimo DOUBLE PRECISION,
  UltUM %CODICE(10)%,
  PRIMARY KEY (Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor)
);

-- Suppliers' articles-to-order files (a table of the site).
CREATE TABLE "0Zum_FileDaOrdi" (
  GruppoFor %CODICE(2)% NOT NULL,
  MastroFor %CODICE(2)% NOT NULL,
  ContoFor %CODICE(10)% NOT NULL,
  File VARCHAR(255),
  PRIMARY KEY (GruppoFor, MastroFor, ContoFor)
);

-- Per-user work rows of the receipt being entered.
CREATE TABLE VenduliniDett (
  Utente %CODICE(30)% NOT NULL,
  RigLiv INTEGER NOT NULL,
  RigDet INTEGER,
  TipoRiga %CODICE(1)% DEFAULT 'A',
  Articolo %CODICE(30)%,
  Descrizione VARCHAR(255),
  Qta DOUBLE PRECISION,
  Colli INTEGER,
  ValUnitario DOUBLE PRECISION,
  ValUnitarioScont DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  ValLire DOUBLE PRECISION,
  ValEuro DOUBLE PRECISION,
  FlScontoPag %CODICE(1)% DEFAULT 'S',
  ScontoTot VARCHAR(30),
  ScontoTab VARCHAR(30),
  ScontoCli VARCHAR(30),
  ScontoArt VARCHAR(30),
  ScontoQuant VARCHAR(30),
  Iva %CODICE(10)%,
  PercIva DOUBLE PRECISION,
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  GruppoVen %CODICE(2)%,
  MastroVen %CODICE(2)%,
  ContoVen %CODICE(10)%,
  Omaggio %CODICE(1)% DEFAULT 'N',
  Promozione %CODICE(1)% DEFAULT 'N',
  Lunghezza DOUBLE PRECISION,
  Larghezza DOUBLE PRECISION,
  Altezza DOUBLE PRECISION,
  RigLivRAEE INTEGER,
  NotaSopra TEXT,
  NotaSotto TEXT,
  NotaSopraStamp %CODICE(1)% DEFAULT 'A',
  NotaSottoStamp %CODICE(1)% DEFAULT 'A',
  CopiaTaglia INTEGER DEFAULT 0,
  Anno INTEGER,
  FormatoRiga VARCHAR(30),
  DoveStampoDesLung %CODICE(1)%,
  PRIMARY KEY (Utente, RigLiv)
);
CREATE INDEX VenduliniDett_RigDet ON VenduliniDett (Utente, RigDet);

CREATE TABLE VenduliniLiv (
  Utente %CODICE(30)% NOT NULL,
  RigLiv INTEGER NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  Qta DOUBLE PRECISION,
  ValUnitario DOUBLE PRECISION,
  ValUnitarioScont DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  ScontoTot VARCHAR(30),
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  PercIva DOUBLE PRECISION,
  ValLire DOUBLE PRECISION,
  ValEuro DOUBLE PRECISION,
  RigLivOrig INTEGER DEFAULT 0,
  FlagStato %CODICE(1)%,
  StatoRiga %CODICE(1)%,
  PRIMARY KEY (Utente, RigLiv, Livello1, Livello2)
);

-- The day's takings: per department, per register, per customer on credit.
CREATE TABLE VenduliniRep (
  Data TIMESTAMP NOT NULL,
  Registratore INTEGER NOT NULL,
  Reparto INTEGER NOT NULL DEFAULT 0,
  GruppoMerVen %CODICE(2)% NOT NULL DEFAULT '',
  MastroMerVen %CODICE(2)% NOT NULL DEFAULT '',
  ContoMerVen %CODICE(10)% NOT NULL DEFAULT '',
  Numero INTEGER DEFAULT 0,
  Qta DOUBLE PRECISION DEFAULT 0,
  Valore DOUBLE PRECISION DEFAULT 0,
  ValoreLire DOUBLE PRECISION DEFAULT 0,
  PRIMARY KEY (Data, Registratore, Reparto, GruppoMerVen, MastroMerVen, ContoMerVen)
);

CREATE TABLE VenduliniTot (
  Registratore INTEGER NOT NULL,
  GruppoMerVen %CODICE(2)% NOT NULL DEFAULT '',
  MastroMerVen %CODICE(2)% NOT NULL DEFAULT '',
  ContoMerVen %CODICE(10)% NOT NULL DEFAULT '',
  Qta DOUBLE PRECISION NOT NULL DEFAULT 0,
  QtaVendulFatture DOUBLE PRECISION NOT NULL DEFAULT 0,
  Numero INTEGER NOT NULL DEFAULT 0,
  NumVendulFatture INTEGER NOT NULL DEFAULT 0,
  NumAbb INTEGER NOT NULL DEFAULT 0,
  FatNumAbb INTEGER NOT NULL DEFAULT 0,
  NumPagCassaCont INTEGER NOT NULL DEFAULT 0,
  NumPagCassaCarta INTEGER NOT NULL DEFAULT 0,
  NumPagCassaBancomat INTEGER NOT NULL DEFAULT 0,
  NumPagCassaAssegni INTEGER NOT NULL DEFAULT 0,
  NumSospesi INTEGER NOT NULL DEFAULT 0,
  Valore DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValoreLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValAbb DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValAbbLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValVendulFatture DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValVendulFattureLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  FatValAbb DOUBLE PRECISION NOT NULL DEFAULT 0,
  FatValAbbLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValPagCassaCont DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValPagCassaContLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValPagCassaCarta DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValPagCassaCartaLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValPagCassaBancomat DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValPagCassaBancomatLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValPagCassaAssegni DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValPagCassaAssegniLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValSospesi DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValSospesiLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  PRIMARY KEY (Registratore, GruppoMerVen, MastroMerVen, ContoMerVen)
);

CREATE TABLE VenduliniSosp (
  GruppoMerVen %CODICE(2)% NOT NULL DEFAULT '',
  MastroMerVen %CODICE(2)% NOT NULL DEFAULT '',
  ContoMerVen %CODICE(10)% NOT NULL DEFAULT '',
  Valore DOUBLE PRECISION NOT NULL DEFAULT 0,
  ValoreLire DOUBLE PRECISION NOT NULL DEFAULT 0,
  PRIMARY KEY (GruppoMerVen, MastroMerVen, ContoMerVen)
);

-- Retailer invoices: header, document kinds, lines and level rows.
CREATE TABLE FattDocumenti (
  FattDocumento %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60),
  MagCausale %CODICE(10)%
);

CREATE TABLE FatTest (
  Anno INTEGER NOT NULL,
  NumRif INTEGER NOT NULL,
  FattDocumento %CODICE(10)%,
  DataDoc TIMESTAMP,
  GruppoCli %CODICE(2)%,
  MastroCli %CODICE(2)%,
  ContoCli %CODICE(10)%,
  Listino %CODICE(10)%,
  Moneta %CODICE(10)%,
  ScontoCli VARCHAR(30),
  MagazzProv %CODICE(10)%,
  Acconto DOUBLE PRECISION,
  Abbuono DOUBLE PRECISION,
  PRIMARY KEY (Anno, NumRif)
);

CREATE TABLE FatDett (
  Anno INTEGER NOT NULL,
  NumRif INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  RigDet INTEGER,
  TipoRiga %CODICE(1)% DEFAULT 'A',
  Articolo %CODICE(30)%,
  Descrizione VARCHAR(255),
  Qta DOUBLE PRECISION,
  Colli INTEGER,
  ValUnitario DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  ValLire DOUBLE PRECISION,
  ValEuro DOUBLE PRECISION,
  FlScontoPag %CODICE(1)% DEFAULT 'S',
  ScontoTot VARCHAR(30),
  ScontoTab VARCHAR(30),
  ScontoCli VARCHAR(30),
  ScontoArt VARCHAR(30),
  ScontoQuant VARCHAR(30),
  Iva %CODICE(10)%,
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  GruppoVen %CODICE(2)%,
  MastroVen %CODICE(2)%,
  ContoVen %CODICE(10)%,
  Omaggio %CODICE(1)% DEFAULT 'N',
  Promozione %CODICE(1)% DEFAULT 'N',
  Lunghezza DOUBLE PRECISION,
  Larghezza DOUBLE PRECISION,
  Altezza DOUBLE PRECISION,
  RigLivRAEE INTEGER,
  NotaSopra TEXT,
  NotaSotto TEXT,
  NotaSopraStamp %CODICE(1)% DEFAULT 'A',
  NotaSottoStamp %CODICE(1)% DEFAULT 'A',
  FormatoRiga VARCHAR(30),
  DoveStampoDesLung %CODICE(1)%,
  PRIMARY KEY (Anno, NumRif, RigLiv)
);

CREATE TABLE FatLiv (
  Anno INTEGER NOT NULL,
  NumRif INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  Qta DOUBLE PRECISION,
  ValUnitario DOUBLE PRECISION,
  ValUnitarioScont DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  ScontoTot VARCHAR(30),
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  ValLire DOUBLE PRECISION,
  ValEuro DOUBLE PRECISION,
  PRIMARY KEY (Anno, NumRif, RigLiv, Livello1, Livello2)
);

-- Stock reasons and stock movements with their staging twins.
CREATE TABLE MagCausali (
  MagCausale %CODICE(10)% NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(60),
  TipoMov %CODICE(1)%,
  CarScar %CODICE(1)%,
  Segno VARCHAR(1),
  Prov %CODICE(1)%,
  Dest %CODICE(1)%,
  QualeProgrQta INTEGER DEFAULT 0,
  AggMedioCar %CODICE(1)%,
  AggMedioPon %CODICE(1)%,
  AggCostoUlt %CODICE(1)%,
  ValorizzScarico %CODICE(1)%,
  RipartSpese %CODICE(1)%,
  AcqVen %CODICE(1)%,
  QualeImporto %CODICE(1)%
);

CREATE TABLE MovMagTes (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  DataReg TIMESTAMP,
  FattDocumento %CODICE(10)%,
  PreDoc %CODICE(10)%,
  NumDoc %CODICE(20)%,
  DataDoc TIMESTAMP,
  MagCausale %CODICE(10)%,
  MagazzinoProv %CODICE(20)%,
  MagazzinoDest %CODICE(20)%,
  GruppoCliFor %CODICE(2)%,
  MastroCliFor %CODICE(2)%,
  ContoCliFor %CODICE(10)%,
  Listino %CODICE(10)%,
  Moneta %CODICE(10)%,
  Cambio DOUBLE PRECISION,
  CambioDocOrig INTEGER DEFAULT 0,
  AutMan %CODICE(1)%,
  Note TEXT,
  ImportoSpese DOUBLE PRECISION DEFAULT 0,
  PRIMARY KEY (Anno, NumReg)
);

CREATE TABLE MovMagDett (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  RigReg INTEGER,
  TipoRiga %CODICE(1)%,
  Articolo %CODICE(30)%,
  Descrizione VARCHAR(255),
  Qta DOUBLE PRECISION,
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  QtaAggMag DOUBLE PRECISION,
  ValUnitario DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  ValLire DOUBLE PRECISION,
  ValEuro DOUBLE PRECISION,
  ValScarico DOUBLE PRECISION DEFAULT 0,
  ValScaricoLire DOUBLE PRECISION DEFAULT 0,
  FlagStato %CODICE(1)%,
  Iva %CODICE(10)%,
  PercIva DOUBLE PRECISION,
  ScontoTot VARCHAR(30),
  GruppoVen %CODICE(2)%,
  MastroVen %CODICE(2)%,
  ContoVen %CODICE(10)%,
  Omaggio %CODICE(1)%,
  ListDaAgg VARCHAR(255),
  ListDaAggClie VARCHAR(255),
  PRIMARY KEY (Anno, NumReg, RigLiv)
);
CREATE INDEX MovMagDett_Articolo ON MovMagDett (Articolo);

CREATE TABLE MovMagDettApp (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  RigReg INTEGER,
  TipoRiga %CODICE(1)%,
  Articolo %CODICE(30)%,
  Descrizione VARCHAR(255),
  Qta DOUBLE PRECISION,
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  QtaAggMag DOUBLE PRECISION,
  ValUnitario DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  ValLire DOUBLE PRECISION,
  ValEuro DOUBLE PRECISION,
  ValScarico DOUBLE PRECISION DEFAULT 0,
  ValScaricoLire DOUBLE PRECISION DEFAULT 0,
  FlagStato %CODICE(1)%,
  Iva %CODICE(10)%,
  PercIva DOUBLE PRECISION,
  ScontoTot VARCHAR(30),
  GruppoVen %CODICE(2)%,
  MastroVen %CODICE(2)%,
  ContoVen %CODICE(10)%,
  Omaggio %CODICE(1)%,
  ListDaAgg VARCHAR(255),
  ListDaAggClie VARCHAR(255),
  PRIMARY KEY (Anno, NumReg, RigLiv)
);

CREATE TABLE MovMagLiv (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  Qta DOUBLE PRECISION,
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  QtaAggMag DOUBLE PRECISION,
  ValUnitario DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  ValLire DOUBLE PRECISION,
  ValEuro DOUBLE PRECISION,
  ValScarico DOUBLE PRECISION DEFAULT 0,
  ValScaricoLire DOUBLE PRECISION DEFAULT 0,
  FlagStato %CODICE(1)%,
  PRIMARY KEY (Anno, NumReg, RigLiv, Livello1, Livello2)
);

CREATE TABLE MovMagLivApp (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  Livello1 %CODICE(10)% NOT NULL,
  Livello2 %CODICE(10)% NOT NULL,
  Qta DOUBLE PRECISION,
  UM %CODICE(10)%,
  FatCon DOUBLE PRECISION,
  QtaAggMag DOUBLE PRECISION,
  ValUnitario DOUBLE PRECISION,
  ValTotale DOUBLE PRECISION,
  ValLire DOUBLE PRECISION,
  ValEuro DOUBLE PRECISION,
  ValScarico DOUBLE PRECISION DEFAULT 0,
  ValScaricoLire DOUBLE PRECISION DEFAULT 0,
  FlagStato %CODICE(1)%,
  PRIMARY KEY (Anno, NumReg, RigLiv, Livello1, Livello2)
);

-- Serial numbers and traceability rows of movement lines, with their staging twins.
CREATE TABLE MovMagMatr (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  Matricola %CODICE(40)% NOT NULL,
  Livello1 %CODICE(10)%,
  Livello2 %CODICE(10)%,
  PRIMARY KEY (Anno, NumReg, RigLiv, Matricola)
);

CREATE TABLE MovMagMatrApp (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  Matricola %CODICE(40)% NOT NULL,
  Livello1 %CODICE(10)%,
  Livello2 %CODICE(10)%,
  PRIMARY KEY (Anno, NumReg, RigLiv, Matricola)
);

CREATE TABLE MovMagRintraccia (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  Lotto %CODICE(40)% NOT NULL,
  Qta DOUBLE PRECISION,
  DataScadenza TIMESTAMP,
  PRIMARY KEY (Anno, NumReg, RigLiv, Lotto)
);

CREATE TABLE MovMagRintracciaApp (
  Anno INTEGER NOT NULL,
  NumReg INTEGER NOT NULL,
  RigLiv INTEGER NOT NULL,
  Lotto %CODICE(40)% NOT NULL,
  Qta DOUBLE PRECISION,
  DataScadenza TIMESTAMP,
  PRIMARY KEY (Anno, NumReg, RigLiv, Lotto)
);
