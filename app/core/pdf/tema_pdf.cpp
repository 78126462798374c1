/*
 * Prepares the fonts used to draw the PDFs: it registers the bundled fonts, loads a fallback font
 * and returns a theme that turns weight and style into a QFont. The fallback's path and its loaded
 * family are static and shared by all themes, so changing the path must also drop the family. A
 * font that cannot be loaded is logged and does not stop the theme from being built.
 */
#include "core/pdf/tema_pdf.h"

#include "core/theme/fuentes.h"

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <optional>

namespace nuvra {

namespace {

QString& rutaRespaldo() {
    static QString r = QStringLiteral(":/fuentes/Roboto-Regular.ttf");
    return r;
}

// La carga compartida: la familia de la fuente de respaldo una vez cargada.
std::optional<QString>& cargaRespaldo() {
    static std::optional<QString> c;
    return c;
}

void registrarEstandar() {
    static bool hecho = false;
    if (hecho) return;
    // Marked before the loop, so a font that fails is logged once and not tried again in this
    // process.
    hecho = true;
    for (const char* f :
         {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
          "LiberationSans-BoldItalic.ttf", "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"}) {
        const QString ruta = QStringLiteral(":/fuentes/") + QString::fromLatin1(f);
        if (agregarFuenteDeRecurso(ruta) < 0) qDebug().noquote() << "[PDF] No se pudo cargar" << ruta;
    }
}

// Devuelve la familia de respaldo, o nada si no cargó (y entonces no queda recordado).
std::optional<QString> cargarFuenteRespaldo(bool olvidarFallo) {
    // Only a successful load is stored, so after a failure the next call reads the file again.
    if (cargaRespaldo()) return cargaRespaldo();
    const QString ruta = rutaRespaldo();
    QString error;
    QFile f(ruta);
    if (f.open(QIODevice::ReadOnly)) {
        const int id = QFontDatabase::addApplicationFontFromData(f.readAll());
        // Qt returns -1 for data it cannot use as a font. The family list then stays empty and the
        // code falls through to the error below.
        const QStringList familias = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!familias.isEmpty()) {
            cargaRespaldo() = familias.first();
            return cargaRespaldo();
        }
        error = QStringLiteral("no es una fuente TrueType");
    } else {
        error = f.errorString();
    }
    qDebug().noquote() << QStringLiteral("[PDF] No se pudo cargar ") + ruta + QStringLiteral(": ") + error;
    if (olvidarFallo) cargaRespaldo().reset();
    return std::nullopt;
}

} // namespace

QFont TemaPdf::fuente(bool conNegrita, bool conCursiva, qreal puntos) const {
    const FuentePdf& f = conNegrita ? (conCursiva ? negritaCursiva : negrita) : (conCursiva ? cursiva : base);
    QFont q;
    // Qt tries the families in order, so the fallback only supplies characters the first one
    // lacks.
    q.setFamilies(QStringList{f.familia} + respaldo);
    // Weight and slant come from the chosen entry and not from the arguments. That is how a bold
    // ticket theme returns bold for fuente(false, false, 8).
    q.setBold(f.negrita);
    q.setItalic(f.cursiva);
    q.setPointSizeF(puntos);
    q.setKerning(true);
    return q;
}

QFont TemaPdf::fuenteMono(qreal puntos, bool conNegrita) const {
    QFont q;
    q.setFamilies(QStringList{QStringLiteral("Liberation Mono")} + respaldo);
    // Here the weight does come from the argument, so a bold ticket theme does not make this font
    // bold.
    q.setBold(conNegrita);
    q.setPointSizeF(puntos);
    return q;
}

QString rutaFuenteRespaldoPdf() {
    return rutaRespaldo();
}

void ponerRutaFuenteRespaldoPdf(const QString& ruta) {
    rutaRespaldo() = ruta;
    // Without this, the next theme would still get the family loaded from the previous path.
    cargaRespaldo().reset();
}

QCoro::Task<TemaPdf> temaPdf() {
    registrarEstandar();
    TemaPdf t;
    if (const auto familia = cargarFuenteRespaldo(true)) t.respaldo = {*familia};
    co_return t;
}

QCoro::Task<TemaPdf> temaPdfTicket(bool negrita) {
    if (!negrita) co_return co_await temaPdf();
    registrarEstandar();
    TemaPdf t;
    const QString familia = QStringLiteral("Liberation Sans");
    t.base = {familia, true, false};
    t.negrita = {familia, true, false};
    t.cursiva = {familia, true, true};
    t.negritaCursiva = {familia, true, true};
    if (const auto respaldo = cargarFuenteRespaldo(false)) t.respaldo = {*respaldo};
    co_return t;
}

} // namespace nuvra
