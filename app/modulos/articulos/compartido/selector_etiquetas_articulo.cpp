#include "modulos/articulos/compartido/selector_etiquetas_articulo.h"

#include <QSet>

namespace nuvra {

namespace {

// Sin espacios a los lados, en minúsculas y sin marcas diacríticas (la letra base queda).
QString claveNatural(const QString& nombre) {
    const QString descompuesto = nombre.trimmed().toLower().normalized(QString::NormalizationForm_D);
    QString salida;
    salida.reserve(descompuesto.size());
    for (const QChar c : descompuesto)
        if (c.category() != QChar::Mark_NonSpacing) salida.append(c);
    return salida;
}

bool esDigito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Dos tramos de dígitos como enteros sin límite de largo: sin ceros a la izquierda, el más
// largo es mayor; a igual largo decide el primer dígito distinto.
int compararDigitos(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

QList<QStringView> tramos(const QString& texto) {
    QList<QStringView> salida;
    qsizetype i = 0;
    while (i < texto.size()) {
        const bool digitos = esDigito(texto[i]);
        qsizetype j = i + 1;
        while (j < texto.size() && esDigito(texto[j]) == digitos)
            ++j;
        salida.push_back(QStringView(texto).mid(i, j - i));
        i = j;
    }
    return salida;
}

} // namespace

bool conjuntosEtiquetasIguales(const ConjuntoIdsEtiquetas& a, const ConjuntoIdsEtiquetas& b) {
    if (a.size() != b.size()) return false;
    const QSet<qint64> otros(b.cbegin(), b.cend());
    for (qint64 id : a)
        if (!otros.contains(id)) return false;
    return true;
}

ConjuntoIdsEtiquetas idsEtiquetasDesdeArticulo(const QList<EtiquetaArticulo>& etiquetas) {
    ConjuntoIdsEtiquetas ids;
    for (const EtiquetaArticulo& e : etiquetas)
        if (!ids.contains(e.idEtiqueta)) ids.push_back(e.idEtiqueta);
    return ids;
}

void alternarEtiquetaEnConjunto(ConjuntoIdsEtiquetas& seleccion, qint64 idEtiqueta) {
    if (seleccion.removeAll(idEtiqueta) == 0) seleccion.push_back(idEtiqueta);
}

int compararNombresEtiqueta(const QString& a, const QString& b) {
    const QString ca = claveNatural(a);
    const QString cb = claveNatural(b);
    const QList<QStringView> ta = tramos(ca);
    const QList<QStringView> tb = tramos(cb);
    for (qsizetype i = 0; i < ta.size() && i < tb.size(); ++i) {
        int r = 0;
        if (esDigito(ta[i].front()) && esDigito(tb[i].front()))
            r = compararDigitos(ta[i], tb[i]);
        else
            r = ta[i].compare(tb[i]) < 0 ? -1 : ta[i].compare(tb[i]) > 0 ? 1 : 0;
        if (r != 0) return r;
    }
    if (ta.size() != tb.size()) return ta.size() < tb.size() ? -1 : 1;
    return 0;
}

} // namespace nuvra
