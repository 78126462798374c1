#include "core/theme/fuentes.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>
#include <optional>

namespace nuvra {

namespace {
struct EstadoFuentes {
    bool todas = false;
    QString texto = QStringLiteral("Roboto");
    QString iconos = QStringLiteral("Material Icons");
};

EstadoFuentes cargar() {
    EstadoFuentes e;
    const QStringList archivos{
        QStringLiteral(":/fuentes/Roboto-Regular.ttf"),
        QStringLiteral(":/fuentes/Roboto-Medium.ttf"),
        QStringLiteral(":/fuentes/Roboto-Bold.ttf"),
    };
    e.todas = true;
    for (const auto& a : archivos) {
        const int id = QFontDatabase::addApplicationFont(a);
        if (id < 0) {
            e.todas = false;
            continue;
        }
        const auto familias = QFontDatabase::applicationFontFamilies(id);
        if (!familias.isEmpty()) e.texto = familias.first();
    }
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fuentes/MaterialIcons-Regular.ttf"));
    if (id < 0) {
        e.todas = false;
    } else {
        const auto familias = QFontDatabase::applicationFontFamilies(id);
        if (!familias.isEmpty()) e.iconos = familias.first();
    }
    return e;
}

// Sin aplicación gráfica no hay base de fuentes: no se recuerda el intento fallido.
const EstadoFuentes& estado() {
    static std::optional<EstadoFuentes> cargado;
    static const EstadoFuentes sinCargar;
    if (!cargado && QGuiApplication::instance()) cargado = cargar();
    return cargado ? *cargado : sinCargar;
}
} // namespace

bool cargarFuentes() {
    return estado().todas;
}

QString familiaTexto() {
    return estado().texto;
}

QString familiaIconos() {
    return estado().iconos;
}

} // namespace nuvra
