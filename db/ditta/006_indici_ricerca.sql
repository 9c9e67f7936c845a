-- Company database, version 6.

-- The search windows list a table's rows from the beginning typed, without regard to case, in
-- the order of the column searched (then the key): these indexes hold the rows in that order,
-- so a search reads the rows it shows and no others. SQLite orders the column under NOCASE
-- (the codes are declared so: their keys serve); PostgreSQL orders its lower case byte by byte,
-- in which the texts that begin alike are one range.
%SQLITE% CREATE INDEX Articoli_RicercaDescrizione ON Articoli (Descrizione COLLATE NOCASE, Articolo);
%POSTGRESQL% CREATE INDEX Articoli_RicercaCodice ON Articoli ((lower(CAST(Articolo AS TEXT))) COLLATE "C", Articolo);
%POSTGRESQL% CREATE INDEX Articoli_RicercaDescrizione ON Articoli ((lower(CAST(Descrizione AS TEXT))) COLLATE "C", Articolo);

-- Accounts: by the code (group, ledger and account joined) and by the description.
%SQLITE% CREATE INDEX PianoConti_RicercaCodice ON PianoConti ((Gruppo || Mastro || Conto) COLLATE NOCASE, Gruppo, Mastro, Conto);
%SQLITE% CREATE INDEX PianoConti_RicercaDescrizione ON PianoConti (Descrizione COLLATE NOCASE, Gruppo, Mastro, Conto);
%POSTGRESQL% CREATE INDEX PianoConti_RicercaCodice ON PianoConti ((lower(CAST((Gruppo || Mastro || Conto) AS TEXT))) COLLATE "C", Gruppo, Mastro, Conto);
%POSTGRESQL% CREATE INDEX PianoConti_RicercaDescrizione ON PianoConti ((lower(CAST(Descrizione AS TEXT))) COLLATE "C", Gruppo, Mastro, Conto);

-- Levels: by the code and by the description.
%SQLITE% CREATE INDEX Livelli_RicercaDescrizione ON Livelli (Descrizione COLLATE NOCASE, Livello);
%POSTGRESQL% CREATE INDEX Livelli_RicercaCodice ON Livelli ((lower(CAST(Livello AS TEXT))) COLLATE "C", Livello);
%POSTGRESQL% CREATE INDEX Livelli_RicercaDescrizione ON Livelli ((lower(CAST(Descrizione AS TEXT))) COLLATE "C", Livello);
