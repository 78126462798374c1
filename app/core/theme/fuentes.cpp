#include "core/theme/fuentes.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <QStringList>
#include <optional>

#ifdef NUVRA_CON_FONTCONFIG
#include "marco/hilo_adelantado.h"

#include <fontconfig/fontconfig.h>
#endif

namespace nuvra {

namespace {

#ifdef NUVRA_CON_FONTCONFIG
// El hilo que deja lista la configuración de fontconfig.
HiloAdelantado& preparacion() {
    static HiloAdelantado h;
    return h;
}
#endif

// Antes de llenar la base de fuentes: lo que se adelantó ya terminó, así Qt no lee otra vez
// la configuración mientras el hilo aún la lee.
void esperarPreparacion() {
#ifdef NUVRA_CON_FONTCONFIG
    preparacion().esperar();
#endif
}

struct EstadoFuentes {
    bool todas = false;
    QString texto = QStringLiteral("Roboto");
    QString iconos = QStringLiteral("Material Icons");
};

EstadoFuentes cargar() {
    EstadoFuentes e;
    esperarPreparacion();
    // Primero la base de fuentes del sistema: si las nuestras se registran antes, al llenarse
    // la base una familia del sistema con el mismo nombre queda por encima de la nuestra. Con
    // los iconos eso significa abrir la copia WOFF2 del sistema (unos 20 ms de descompresión
    // en el primer dibujo) en lugar de la que trae el programa.
    QFontDatabase::families();
    const QStringList archivos{
        QStringLiteral(":/fuentes/Roboto-Regular.ttf"),
        QStringLiteral(":/fuentes/Roboto-Medium.ttf"),
        QStringLiteral(":/fuentes/Roboto-Bold.ttf"),
    };
    e.todas = true;
    for (const auto& a : archivos) {
        const int id = agregarFuenteDeRecurso(a);
        if (id < 0) {
            e.todas = false;
            continue;
        }
        const auto familias = QFontDatabase::applicationFontFamilies(id);
        if (!familias.isEmpty()) e.texto = familias.first();
    }
    const int id = agregarFuenteDeRecurso(QStringLiteral(":/fuentes/MaterialIcons-Regular.ttf"));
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

void prepararFuentesEnSegundoPlano() {
#ifdef NUVRA_CON_FONTCONFIG
    // FcInit no toca nada de Qt y fontconfig admite varios hilos: si Qt llegara a pedir la
    // configuración mientras tanto, cada uno la armaría y se quedaría con una sola.
    preparacion().iniciar([] { FcInit(); });
#endif
}

int agregarFuenteDeRecurso(const QString& ruta) {
    const QResource recurso(ruta);
    if (!recurso.isValid()) return -1;
    const QByteArray datos = recurso.compressionAlgorithm() == QResource::NoCompression
                                 ? QByteArray::fromRawData(reinterpret_cast<const char*>(recurso.data()),
                                                           static_cast<qsizetype>(recurso.size()))
                                 : recurso.uncompressedData();
    return QFontDatabase::addApplicationFontFromData(datos);
}

bool cargarFuentes() {
    return estado().todas;
}

QString familiaTexto() {
    return estado().texto;
}

QFont fuenteTexto() {
    return QFont(familiaTexto());
}

QString familiaIconos() {
    return estado().iconos;
}

QString familiaMonoespaciada() {
    static std::optional<QString> familia;
    if (!familia && QGuiApplication::instance()) {
        esperarPreparacion();
        QFontDatabase::families();
        QString nombre = QStringLiteral("Liberation Mono");
        for (const char* archivo : {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf"}) {
            const int id = agregarFuenteDeRecurso(QStringLiteral(":/fuentes/") + QLatin1String(archivo));
            const QStringList familias = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!familias.isEmpty()) nombre = familias.first();
        }
        familia = nombre;
    }
    return familia.value_or(QStringLiteral("Liberation Mono"));
}

} // namespace nuvra
