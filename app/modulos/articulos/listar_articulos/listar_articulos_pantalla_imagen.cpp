/*
 * Runs the two coroutines of the articles screen that depend on outside input: scanning a code and
 * searching by picture. The picture search is a chain in which each step needs the result of the
 * one before: choose the source, ask for the camera if needed, pick the file, read it, reduce it
 * off the window thread, query the controller and present the result. A missing result at a step
 * ends the coroutine with nothing further shown, except that a refused camera permission raises a
 * banner. The controller is held through a QPointer and tested again after waits, since it can be
 * destroyed while the coroutine is suspended.
 */
#include "core/escaner/lector_codigo_service.h"
#include "core/permissions/app_permission_service.h"
#include "core/platform/selector_imagen_galeria.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "marco/registro.h"
#include "marco/segundo_plano.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/listar_articulos_pantalla.h"
#include "modulos/articulos/listar_articulos/widgets/resultados_busqueda_imagen.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

// Both limits are used twice: the image selector receives them, and reducirFotoBusqueda applies
// them to files that still arrive wider.
constexpr int kAnchoMaximoFotoBusqueda = 1024;
constexpr int kCalidadFotoBusqueda = 85;

// The three fields travel together: when the bytes are compressed again, the type and the
// extension of the name change with them.
struct FotoBusquedaImagen {
    QByteArray bytes;
    QString tipo;
    QString nombre;
};

// El selector del escritorio entrega el archivo tal cual: una foto más ancha que el máximo
// se reduce y se vuelve a comprimir aquí, fuera del hilo de la ventana.
FotoBusquedaImagen reducirFotoBusqueda(FotoBusquedaImagen foto) {
    QImage img;
    // Bytes that Qt cannot decode go on unchanged, and so does a picture of exactly 1024 pixels.
    // Only width counts: 4000x3000 becomes 1024x768, while 900x3000 stays as it is.
    if (!img.loadFromData(foto.bytes) || img.width() <= kAnchoMaximoFotoBusqueda) return foto;
    const QImage reducida = img.scaledToWidth(kAnchoMaximoFotoBusqueda, Qt::SmoothTransformation);
    QByteArray salida;
    QBuffer buffer(&salida);
    buffer.open(QIODevice::WriteOnly);
    // If the JPEG cannot be written, the original returns whole, so bytes, type and name still
    // agree.
    if (!reducida.save(&buffer, "JPEG", kCalidadFotoBusqueda)) return foto;
    // Only the last extension is dropped: "a.b.png" gives "a.b.jpg". An empty base, as with
    // ".png", gives "foto.jpg".
    const QString base = QFileInfo(foto.nombre).completeBaseName();
    return {salida, QStringLiteral("image/jpeg"), (base.isEmpty() ? QStringLiteral("foto") : base) + QStringLiteral(".jpg")};
}

DialogoTarjeta* crearOrigenFotoBusqueda(QWidget* ventana) {
    auto* d = new DialogoTarjeta(ventana, 320);
    d->setObjectName(QStringLiteral("origenBusquedaImagen"));
    QPointer<DialogoTarjeta> dp = d;
    const auto& c = AppTheme::actual().colores;
    const auto opcion = [&](const QString& icono, const QString& texto, const QString& nombre, OrigenImagen origen) {
        auto* b = new QPushButton(iconoMaterial(icono, c.primary, 20), texto);
        b->setObjectName(nombre);
        b->setProperty("tipo", QStringLiteral("texto"));
        b->setAutoDefault(false);
        // Captured by value because the click arrives after this function has returned, when the
        // locals that opcion reads by reference are gone.
        QObject::connect(b, &QPushButton::clicked, d, [dp, origen] {
            if (dp) dp->cerrarCon(origen);
        });
        d->columna()->addWidget(b);
    };
    opcion(QStringLiteral("photo_camera"), QStringLiteral("Tomar foto"), QStringLiteral("tomarFoto"), OrigenImagen::camara);
    opcion(QStringLiteral("photo_library"), QStringLiteral(u"Elegir de galería"), QStringLiteral("elegirGaleria"),
           OrigenImagen::galeria);
    return d;
}

} // namespace

QCoro::Task<> ListarArticulosPantalla::escanearCodigo_() {
    auto lectura = LectorCodigoService::leer(this);
    const std::optional<QString> codigo = co_await std::move(lectura);
    if (!c_ || !codigo) co_return;
    QPointer<ListarArticulosController> c = c_;
    auto resolucion = c->procesarEscaneo(*codigo);
    co_await std::move(resolucion);
}

QCoro::Task<> ListarArticulosPantalla::buscarPorImagen_() {
    QPointer<ListarArticulosController> c = c_;
    // A search already in progress makes a second request end here, before a dialog is opened.
    if (!c || c->buscandoPorImagen.value()) co_return;
    QWidget* ventana = ventanaParaOverlay(this);
    if (!ventana) co_return;
    const std::any elegido = co_await DialogoKit::abrirYEsperar(crearOrigenFotoBusqueda(ventana));
    // The pointer form of any_cast gives null instead of throwing when the dialog closes without
    // an OrigenImagen value.
    const OrigenImagen* origen = std::any_cast<OrigenImagen>(&elegido);
    if (!origen || !c) co_return;
    if (*origen == OrigenImagen::camara) {
        // With no permission service registered, the flow goes straight on to the selector.
        if (auto* permisos = buscarSiExiste<AppPermissionService>()) {
            const bool concedido = co_await permisos->solicitarCamara();
            if (!concedido) {
                AppSnackbar::banner(QStringLiteral("Permisos"), QStringLiteral(u"Se requiere permiso de cámara para la foto"));
                co_return;
            }
        }
    }
    const OrigenImagen fuente = *origen;
    const std::optional<ArchivoElegido> archivo =
        co_await seleccionarImagen(fuente, kAnchoMaximoFotoBusqueda, kCalidadFotoBusqueda);
    if (!archivo || !c) co_return;
    auto lectura = leerImagenElegida(archivo->ruta, QStringLiteral("Buscar por imagen"));
    const std::optional<ImagenElegida> imagen = co_await std::move(lectura);
    if (!imagen || !c) co_return;
    FotoBusquedaImagen foto{imagen->bytes, imagen->mime, imagen->nombre};
    // The lambda carries its own copy of the photo, so the background task does not touch this
    // coroutine's variable, which is replaced only once the result is back.
    auto reducir = [foto] { return reducirFotoBusqueda(foto); };
    auto tarea = enSegundoPlano(std::move(reducir));
    foto = co_await std::move(tarea);
    if (!c) co_return;
    auto tarea2 = c->buscarPorImagen(foto.bytes, foto.tipo, foto.nombre);
    const std::optional<ResultadoBusquedaImagen> resultado = co_await std::move(tarea2);
    if (!resultado || !c) co_return;
    auto tarea3 = ResultadosBusquedaImagen::presentar(*c, foto.bytes, *resultado, this);
    co_await std::move(tarea3);
}

} // namespace nuvra
