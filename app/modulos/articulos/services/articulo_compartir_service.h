#pragma once

#include "core/platform/plataforma_archivos.h"
#include "marco/controlador.h"
#include "models/articulo_lista_item.h"
#include "modulos/articulos/services/imagen_info_articulo.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Una foto bajada para compartir.
struct ImagenCompartir {
    QByteArray bytes;
    QString extension;
    QString mime;
};

// Las direcciones cuyas posiciones están en la selección, en el orden de la lista.
QStringList imagenesSeleccionadasEnOrden(const QStringList& urls, const QSet<int>& seleccion);


// Comparte un artículo por WhatsApp: el mensaje con su nombre, SKU y precio y, si el ajuste
// lo pide, sus fotos preparadas en la carpeta temporal. Un compartir a la vez.
class ArticuloCompartirService : public Servicio {
    Q_OBJECT
public:
    QProperty<bool> compartiendo{false};

    void onInit() override;

    // Nunca lanza: las fallas terminan en un aviso.
    QCoro::Task<> compartirArticulo(std::optional<QString> urlImagen, ArticuloListaItem articulo,
                                    bool incluirDescripcion, bool incluirDisponibilidad,
                                    std::optional<double> precio);
    static QString construirMensajeCompartirArticulo(const std::optional<QString>& urlImagen,
                                                     const ArticuloListaItem& articulo, bool incluirDescripcion,
                                                     bool incluirDisponibilidad, std::optional<double> precio);
    static QString extensionDesdeContentType(const QString& tipo);
    // Solo "." y de 1 a 7 letras o dígitos ASCII: el texto de fuera entra al nombre del archivo.
    static QString extensionDesdeUrl(const QString& url);

    // Las pruebas ponen aquí sus respuestas a los diálogos.
    std::function<QCoro::Task<std::optional<QStringList>>(QString titulo, QStringList urls)> elegirImagenes;
    std::function<QCoro::Task<bool>(int archivos)> confirmarWhatsApp;
    std::function<QCoro::Task<>(QString texto)> abrirWhatsApp;
    // Los archivos de la última vez que se prepararon fotos.
    QList<ArchivoCompartir> ultimosArchivos;

private:
    // Elegir las fotos, prepararlas y abrir WhatsApp; su falla la avisa compartirArticulo().
    QCoro::Task<> compartir_(std::optional<QString> urlImagen, ArticuloListaItem articulo,
                             bool incluirDescripcion, bool incluirDisponibilidad,
                             std::optional<double> precio);
    QCoro::Task<std::optional<QStringList>> elegirUrlsParaCompartir_(ArticuloListaItem articulo, QString url);
    QCoro::Task<QList<ArchivoCompartir>> obtenerImagenesParaCompartir_(InfoArticuloCompartir info, ArticuloListaItem articulo,
                                                                      QStringList urls);
    QCoro::Task<std::optional<ImagenCompartir>> descargarImagen_(QString url);
    QCoro::Task<> compartirWhatsAppConImagenes_(QList<ArchivoCompartir> archivos, QString mensaje);
    QCoro::Task<> abrirWhatsApp_(QString texto);
};

// La elección de fotos: las elegidas en el orden de `urls`, o nada si se cancela.
QCoro::Task<std::optional<QStringList>> mostrarSelectorImagenesCompartir(QString titulo, QStringList urls);

} // namespace nuvra
