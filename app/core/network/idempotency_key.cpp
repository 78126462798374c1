#include "core/network/idempotency_key.h"

#include "marco/reloj.h"

namespace nuvra {

namespace {

constexpr int kLargoMaximo = 128;

bool permitido(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'.' ||
           u == u'_' || u == u':' || u == u'-';
}

bool esSeparador(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char(':');
}

QString sinSeparadoresAlFinal(QString s) {
    while (!s.isEmpty() && esSeparador(s.back()))
        s.chop(1);
    return s;
}

QString segmentoSeguro(const QString& texto, const QString& siVacio = {}) {
    // Las letras acentuadas pierden el acento: se descomponen y se tiran las marcas.
    const QString descompuesto = texto.trimmed().normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(descompuesto.size());
    bool enRaro = false;
    for (QChar c : descompuesto) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if (permitido(c)) {
            r.append(c);
            enRaro = false;
        } else if (!enRaro) {
            r.append(QLatin1Char('-'));
            enRaro = true;
        }
    }
    QString colapsado;
    colapsado.reserve(r.size());
    for (QChar c : r) {
        if (c == QLatin1Char('-') && colapsado.endsWith(QLatin1Char('-'))) continue;
        colapsado.append(c);
    }
    int inicio = 0;
    while (inicio < colapsado.size() && esSeparador(colapsado.at(inicio)))
        ++inicio;
    const QString limpio = sinSeparadoresAlFinal(colapsado.mid(inicio));
    return limpio.isEmpty() ? siVacio : limpio;
}

} // namespace

QString crearIdempotencyKeySeguro(const QString& operacion, const QString& semilla) {
    QString base = segmentoSeguro(operacion, QStringLiteral("operacion"));
    const QString semillaLimpia = segmentoSeguro(semilla);
    const QString sufijo = QStringLiteral("-") + QString::number(Reloj::actual().ahoraUs());
    if (!semillaLimpia.isEmpty()) base += QLatin1Char('-') + semillaLimpia;
    const int limite = kLargoMaximo - static_cast<int>(sufijo.size());
    if (base.size() > limite) base = sinSeparadoresAlFinal(base.left(limite));
    return base + sufijo;
}

void ponerIdempotencyKey(PeticionHttp& peticion, const QString& clave) {
    if (!clave.isEmpty()) peticion.cabeceras.poner(QStringLiteral("Idempotency-Key"), clave);
}

} // namespace nuvra
