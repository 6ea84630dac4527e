"""Coined identifiers built on French words, for scripts/check-sources.

The names the product's design gives stay as written (scripts/given-names.txt); every name we coin is
English. A new identifier is one that an added line holds and the base revision does not.
"""

import re
import subprocess

# Whole words that are French and not English.
WORDS = set("""
nom noms lu bas fin tri sur sous avec pour dans entre tout tous toutes rien seul seule autre autres
sans aussi comme quand encore deja avant apres cle cles jeu haut fond liste listes texte textes titre
titres valeur valeurs groupe groupes vide vides plein temps appli
""".split())

# Beginnings of French words that begin no common English word of code.
STEMS = sorted(set("""
ecri ecrit lect renomm cherch trouv fenetr dossier courant enregistr remplac decoup fleche retard
delai reglage sauvegard ouvr fermer fermet affich montr cacher ligne bouton nouveau nouvel nouvelle
dernier derniere premier premiere suivant suivante precedent touche clavier etape modele reponse
fichier chemin donnee resultat erreur echec tableau entete bascul utilisateur taille largeur hauteur
couleur marge choisi choix mesur lancer lancement arret demarr attendre attente prochain prochaine
creer supprim effac ajout retir garder verifi annul prevenir ancien enfant racine feuille noeud seuil
duree heure essai reussi chargement lecture ecriture vider pleine chaine rangee colonne panneau piste
regl apercu decal entree sortie jeux nombre compte compteur etat etats
""".split()), key=len, reverse=True)

IDENTIFIER = re.compile(r"\b[A-Za-z_][A-Za-z0-9_]*\b")
SOURCES = ("platform", "main", "sim", "tool", "tests", "bench", "fuzz")


def words(identifier):
    """The words of a camel-case or snake-case identifier, lower-cased, its m_/g_/k prefixes dropped."""
    name = re.sub(r"^(m_|g_|s_)", "", identifier)
    name = re.sub(r"^k(?=[A-Z])", "", name)
    spaced = re.sub(r"([a-z0-9])([A-Z])", r"\1 \2", name.replace("_", " "))
    spaced = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1 \2", spaced)
    spaced = re.sub(r"([A-Za-z])([0-9])", r"\1 \2", spaced)
    return [w.lower() for w in spaced.split()]


def french_word(identifier):
    """The first French word of `identifier`, or None."""
    for word in words(identifier):
        if word in WORDS or any(word.startswith(stem) for stem in STEMS):
            return word
    return None


def derived_from_given(identifier, given):
    """Whether `identifier` is a given name with a member, setter or signal's dressing (m_x, setX,
    xChanged)."""
    base = re.sub(r"^(m_|g_|s_)", "", identifier)
    base = re.sub(r"^k(?=[A-Z])", "", base)
    base = re.sub(r"^(set|is)(?=[A-Z])", "", base)
    base = re.sub(r"Changed$", "", base)
    if not base:
        return False
    return base in given or base[0].lower() + base[1:] in given or base[0].upper() + base[1:] in given


def given_names(root):
    path = root / "scripts" / "given-names.txt"
    names = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            names.add(line.strip())
    return names


def code_of(line):
    """The line without its comment and string literals."""
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(\\.|[^'\\])'", "''", line)
    line = line.split("//", 1)[0]
    stripped = line.lstrip()
    if stripped.startswith("*") or stripped.startswith("/*"):
        return ""
    return line


def git(root, *arguments):
    return subprocess.run(["git", *arguments], cwd=root, capture_output=True, text=True)


def added_lines(root, base):
    """(path, line number, text) of the lines added since `base`, working tree included."""
    diff = git(root, "diff", "-U0", "--no-color", base, "--", *[f"{s}/*.cpp" for s in SOURCES],
               *[f"{s}/*.h" for s in SOURCES])
    out = []
    path, number = None, 0
    for line in diff.stdout.splitlines():
        if line.startswith("+++ "):
            path = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@"):
            number = int(re.search(r"\+(\d+)", line).group(1))
        elif line.startswith("+") and path:
            out.append((path, number, line[1:]))
            number += 1
    return out


def base_identifiers(root, base):
    listing = git(root, "grep", "-h", "-o", "-w", "-I", "-E", "[A-Za-z_][A-Za-z0-9_]*", base, "--",
                  *[f"{s}/*.cpp" for s in SOURCES], *[f"{s}/*.h" for s in SOURCES])
    return set(listing.stdout.split())


def default_base(root):
    if git(root, "rev-parse", "--verify", "-q", "HEAD~1").returncode == 0:
        return "HEAD~1"
    return None


def check_names(root, base):
    """Prints each new coined identifier with a French word in the lines added since `base`."""
    if base is None or git(root, "rev-parse", "--verify", "-q", base).returncode != 0:
        return False
    lines = added_lines(root, base)
    if not lines:
        return False
    given = given_names(root)
    known = base_identifiers(root, base)
    failed = False
    reported = set()
    for path, number, text in lines:
        for identifier in IDENTIFIER.findall(code_of(text)):
            if identifier in given or identifier in known or identifier in reported:
                continue
            if derived_from_given(identifier, given):
                continue
            word = french_word(identifier)
            if word:
                reported.add(identifier)
                failed = True
                print(f"{path}:{number}: new name {identifier} is built on the French word “{word}”: "
                      "coined names are English")
    return failed


# (identifier, the French word reported or None)
SAMPLES = [
    ("ecrirePlan", "ecrire"),
    ("m_ecritures13", "ecritures"),
    ("decoderFleches", "fleches"),
    ("Remplacement", "remplacement"),
    ("kDerniere", "derniere"),
    ("nomPiste", "nom"),
    ("writePlan", None),
    ("application", None),
    ("validate", None),
    ("listener", None),
    ("m_cache", None),
    ("creationTime", None),
    ("HTTPServer", None),
]


DERIVED = [("m_sansSauvegardes", True), ("setLignes", True), ("lignesChanged", True), ("kDerniere", False)]


def self_test():
    failures = 0
    given = {"sansSauvegardes", "lignes"}
    for identifier, expected in DERIVED:
        if derived_from_given(identifier, given) != expected:
            failures += 1
            print(f"self-test names '{identifier}': derived from a given name should be {expected}")
    for identifier, expected in SAMPLES:
        got = french_word(identifier)
        if got != expected:
            failures += 1
            print(f"self-test names '{identifier}': reported {got!r}, expected {expected!r}")
    return failures
