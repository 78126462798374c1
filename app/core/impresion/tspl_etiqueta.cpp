/*
 * Turns an article's data and the printer settings into a TSPL text program, and a batch of them
 * into byte blocks. geometriaTspl works out the layout from those two inputs: it sizes the QR
 * first and gives the text column whatever width is left. construir and lineasNombre both start
 * from that geometry, so the name lines counted by one fit the positions used by the other. No
 * state is kept between calls. bloquesLote calls construir for each label that has copies.
 */
#include "core/impresion/tspl_etiqueta.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

namespace nuvra {

namespace {

int redondearTspl(double x) {
    return int(std::round(x)); // las mitades se alejan del cero
}

// Los módulos por lado del QR más chico que guarda ese texto.
int modulosQrTspl(qsizetype largo) {
    // Entry v - 1 is the longest text accepted for version v, and a QR of version v has 4v + 17
    // modules per side. A text of 42 stops at v = 3 and gives 29; one of 43 goes on to v = 4 and
    // gives 33.
    static constexpr std::array<int, 10> capacidad{14, 26, 42, 62, 84, 106, 122, 152, 180, 213};
    for (int v = 1; v <= 10; ++v)
        if (capacidad[size_t(v - 1)] >= largo) return 4 * v + 17;
    return 61;
}

} // namespace

QString TsplEtiqueta::contenidoQr(const DatosEtiquetaArticulo& d) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QString n = d.nombre;
    n.replace(u'|', u' ').replace(QChar(0xFF5C), u' ').replace(u'`', u' ');
    n = n.replace(blancos, QStringLiteral(" ")).trimmed();
    const QString s = d.sku.trimmed();
    QString q = s.isEmpty() ? n : n + u'|' + s;
    if (q.size() > 120) {
        // Only the name gives way; the SKU stays whole. A name of 130 with a SKU of 5 makes 136,
        // 16 too many, so the name keeps 114: 114 + 1 + 5 = 120.
        const qsizetype queda = std::max<qsizetype>(0, n.size() - (q.size() - 120));
        const QString cortado = n.left(queda);
        q = s.isEmpty() ? cortado : cortado.trimmed() + u'|' + s;
    }
    return q.leftJustified(42, u' ');
}

QString TsplEtiqueta::limpiar(const QString& texto) {
    QString t = texto;
    // Each replacement is one character for one, so a length measured before this call still holds
    // after it. A bare quote would end the TSPL string and a line break would end the command.
    t.replace(u'"', u'\'').replace(u'\\', u'/').replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    return t;
}

QString TsplEtiqueta::precio(double monto) {
    return u'$' + QString::number(monto, 'f', 2);
}

QStringList TsplEtiqueta::partirRenglones(const QString& texto, int ancho, int limite) {
    QStringList lineas;
    if (ancho < 1 || limite < 1) return lineas;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QString actual;
    for (QString palabra : texto.trimmed().split(blancos, Qt::SkipEmptyParts)) {
        // A word wider than the line is cut by force, after closing the line in progress to keep
        // the order. The rest has 1 to `ancho` characters, so the branch below that stores
        // `actual` never stores an empty line.
        while (palabra.size() > ancho) {
            if (!actual.isEmpty()) {
                lineas << actual;
                actual.clear();
            }
            lineas << palabra.left(ancho);
            palabra = palabra.mid(ancho);
        }
        const QString candidato = actual.isEmpty() ? palabra : actual + u' ' + palabra;
        if (candidato.size() > ancho) {
            lineas << actual;
            actual = palabra;
        } else {
            actual = candidato;
        }
    }
    if (!actual.isEmpty()) lineas << actual;
    return lineas.mid(0, limite);
}

namespace {

// Dónde va cada cosa en la etiqueta, en puntos de la impresora.
struct GeometriaTspl {
    int W = 0, H = 0, m = 0;
    QString qr;
    int celda = 1, yQr = 0;
    int x = 0; // donde empieza la columna de texto
    int T = 0; // ancho de esa columna
    bool conTexto = false;
    bool conBarras = false;
    bool conPrecio = false;
    QString sku;
};

// Alto de un renglón del nombre (letra "3", de 24 puntos), del SKU y del precio; lo menos
// que ocupa el código de barras con su texto, y lo más alto que llegan sus barras.
constexpr int kRenglonNombre = 30;
constexpr int kRenglonSku = 27;
constexpr int kRenglonPrecio = 35;
constexpr int kTextoBarras = 24;
constexpr int kBarrasMinimo = 24;
constexpr int kBarrasMaximo = 40;

// On a 50 × 30 mm label W = 400, H = 240 and m = 14. A 42-character QR with celda 8 needs 232 dots
// where 212 are available, so celda drops to 7 and the QR takes 203. That gives yQr = 19, x = 229
// and T = 157.
GeometriaTspl geometriaTspl(const DatosEtiquetaArticulo& d, const ConfigImpresoraEtiquetas& c) {
    GeometriaTspl g;
    g.W = redondearTspl(c.anchoMm * 8);
    g.H = redondearTspl(c.altoMm * 8);
    g.m = std::max(8, redondearTspl(std::min(g.W, g.H) * 0.06));
    g.qr = TsplEtiqueta::contenidoQr(d);
    const int M = modulosQrTspl(g.qr.size());
    g.celda = std::clamp(c.celdaQr, 1, 10);
    while (g.celda > 1 && M * g.celda > g.H - 2 * g.m)
        --g.celda;
    g.yQr = std::max(0, redondearTspl((g.H - M * g.celda) / 2.0));
    g.x = g.m + M * g.celda + 12;
    g.T = g.W - g.x - g.m;
    g.conTexto = g.T >= 48;
    g.conBarras = c.incluirCodigoBarras && !d.codigoBarras.trimmed().isEmpty();
    g.conPrecio = c.incluirPrecio && d.precio.has_value();
    g.sku = d.sku.trimmed();
    return g;
}

} // namespace

QStringList TsplEtiqueta::lineasNombre(const DatosEtiquetaArticulo& d, const ConfigImpresoraEtiquetas& c) {
    const GeometriaTspl g = geometriaTspl(d, c);
    if (!g.conTexto) return {};
    // Los renglones que dejan libres el SKU, el precio y el código de barras en su alto
    // mínimo; nunca más de los que la vista previa da al nombre.
    const int libre = g.H - 2 * g.m - (g.sku.isEmpty() ? 0 : kRenglonSku) -
                      (g.conPrecio ? kRenglonPrecio : 0) - (g.conBarras ? kBarrasMinimo + kTextoBarras : 0);
    // On that 240-dot label with SKU, price and bars, 212 - 27 - 35 - 48 = 102, which is 3 lines.
    // The lower bound keeps one line even when nothing is left.
    const int limite = std::clamp(libre / kRenglonNombre, 1, g.conBarras ? 4 : 6);
    return partirRenglones(limpiar(d.nombre).toUpper(), g.T / 16, limite);
}

QString TsplEtiqueta::construir(const DatosEtiquetaArticulo& d, const ConfigImpresoraEtiquetas& c) {
    const GeometriaTspl g = geometriaTspl(d, c);
    const int m = g.m, x = g.x, T = g.T, H = g.H;
    const int copias = std::clamp(d.copias, 1, 500);

    QStringList p;
    p << QStringLiteral("SIZE ") + TamanoEtiqueta::mm(c.anchoMm) + QStringLiteral(" mm,") + TamanoEtiqueta::mm(c.altoMm) +
             QStringLiteral(" mm");
    p << QStringLiteral("GAP ") + TamanoEtiqueta::mm(c.gapMm) + QStringLiteral(" mm,0");
    p << QStringLiteral("DIRECTION 1") << QStringLiteral("REFERENCE 0,0");
    p << QStringLiteral("DENSITY %1").arg(c.densidad) << QStringLiteral("SPEED %1").arg(c.velocidad);
    p << QStringLiteral("CODEPAGE 1252") << QStringLiteral("CLS");
    // The free text goes last in this and the other arg chains: a "%1" inside a text filled in
    // earlier would be taken for a marker by the next arg.
    p << QStringLiteral("QRCODE %1,%2,%3,%4,A,0,M2,S0,\"%5\"")
             .arg(m)
             .arg(g.yQr)
             .arg(c.nivelEccQr)
             .arg(g.celda)
             .arg(limpiar(g.qr));

    if (g.conTexto) {
        const QStringList lineas = lineasNombre(d, c);
        int y = m;
        for (const QString& l : lineas) {
            p << QStringLiteral("TEXT %1,%2,\"3\",0,1,1,\"%3\"").arg(x).arg(y).arg(l);
            y += kRenglonNombre;
        }
        int t = m + kRenglonNombre * int(lineas.size()) + 5;
        if (!g.sku.isEmpty()) {
            p << QStringLiteral("TEXT %1,%2,\"2\",0,1,1,\"%3\"")
                     .arg(x)
                     .arg(t)
                     .arg(limpiar(g.sku.left(T / 12)));
            t = m + kRenglonNombre * int(lineas.size()) + 32;
        }
        if (g.conPrecio) {
            p << QStringLiteral("TEXT %1,%2,\"3\",0,1,1,\"%3\"").arg(x).arg(t).arg(precio(*d.precio));
            t += kRenglonPrecio;
        }
        if (g.conBarras) {
            // Las barras bajan de alto cuando el nombre ocupa más renglones, para que su
            // texto no se salga de la etiqueta.
            const int alto = std::clamp(H - m - t - kTextoBarras, kBarrasMinimo, kBarrasMaximo);
            // The bars rest on the bottom margin, or start at t if that would put them over the
            // line above. With three name lines, SKU and price on the 240-dot label, t = 171, the
            // height is 31 and bars plus text end at 226, which is H - m.
            p << QStringLiteral("BARCODE %1,%2,\"128\",%3,1,0,1,2,\"%4\"")
                     .arg(x)
                     .arg(std::max(t, H - m - kTextoBarras - alto))
                     .arg(alto)
                     .arg(limpiar(d.codigoBarras));
        }
    }
    p << QStringLiteral("PRINT %1,1").arg(copias);
    return p.join(u'\n') + QStringLiteral("\n\n");
}

BloquesImpresion TsplEtiqueta::bloquesLote(const QList<DatosEtiquetaArticulo>& etiquetas,
                                           const ConfigImpresoraEtiquetas& c) {
    BloquesImpresion bloques;
    for (const auto& e : etiquetas) {
        // construir raises the copies to at least 1, so a label with none has to be dropped here
        // or it would be printed.
        if (e.copias <= 0) continue;
        QByteArray b;
        // Going by code points and not by UTF-16 units makes an emoji one "?" instead of two.
        for (char32_t u : construir(e, c).toUcs4())
            b.append(char(u <= 255 ? u : 63));
        bloques << b;
    }
    return bloques;
}

} // namespace nuvra
