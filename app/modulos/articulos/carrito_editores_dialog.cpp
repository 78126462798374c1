/*
 * Builds two full-screen editors for a cart row, one for its text and one for its unit cost, from
 * the same pieces: a field, three buttons and a save function that validates. The field reaches
 * the buttons through a shared pointer that is filled when the content is built. Saving writes
 * straight to the cart service, so whoever opened the page gets no value back and only waits for
 * it to close.
 */
#include "modulos/articulos/carrito_editores_dialog.h"

#include "core/formato/formato_moneda.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_textfield_redondeado.h"
#include "modulos/articulos/services/carrito_local_service.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace nuvra {

namespace {

using CampoCompartido = std::shared_ptr<QPointer<AppTextfieldRedondeado>>;

QPushButton* boton(const QString& texto, const QString& nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    return b;
}

// Las tres acciones de ambos editores: restaurar el valor del catálogo sin cerrar, cancelar
// sin cambios y guardar (que decide él mismo si cierra).
ConstructorAccionesModal acciones(CampoCompartido campo, QString valorCatalogo,
                                  std::function<bool(const QString&, QWidget*)> guardar) {
    return [campo, valorCatalogo, guardar](PaginaModal& pagina) -> QList<QWidget*> {
        auto* restaurar =
            boton(QStringLiteral("Restaurar catálogo"), QStringLiteral("restaurarCatalogo"), "texto");
        QObject::connect(restaurar, &QPushButton::clicked, &pagina, [campo, valorCatalogo] {
            // Only the field changes; the cart keeps its value until "Guardar" is pressed.
            if (*campo) (*campo)->setTexto(valorCatalogo);
        });
        auto* cancelar = boton(QStringLiteral("Cancelar"), QStringLiteral("cancelar"), "texto");
        QObject::connect(cancelar, &QPushButton::clicked, &pagina, [p = &pagina] { p->cerrarCon({}); });
        auto* guardarBoton = boton(QStringLiteral("Guardar"), QStringLiteral("guardar"), "lleno");
        guardarBoton->setDefault(true);
        QObject::connect(guardarBoton, &QPushButton::clicked, &pagina, [campo, guardar, p = &pagina] {
            if (!*campo) return;
            // A false result means validation failed and was already notified, so the page stays
            // open with what was typed.
            if (guardar((*campo)->texto(), p)) p->cerrarCon(true);
        });
        return {restaurar, cancelar, guardarBoton};
    };
}

ConstructorContenidoModal contenido(CampoCompartido campo, AppTextfieldRedondeado::Opciones opciones,
                                    QString inicial) {
    return [campo, opciones, inicial](PaginaModal&) -> QWidget* {
        auto* caja = new QWidget;
        auto* l = new QVBoxLayout(caja);
        l->setContentsMargins(0, 0, 0, 0);
        auto* c = new AppTextfieldRedondeado(opciones, caja);
        // The starting value may be a customised one, unlike the catalogue value that the restore
        // button writes.
        c->setTexto(inicial);
        l->addWidget(c);
        l->addStretch(1);
        *campo = c;
        return caja;
    };
}

QString dosDecimales(double valor) {
    // QString::number ignores the system language, so the decimal separator is a point and there
    // is no grouping: 1234.5 gives "1234.50".
    return QString::number(valor, 'f', 2);
}

QCoro::Task<> abrir(ConstructorContenidoModal cuerpo, QString titulo, QWidget* context) {
    auto tarea =
        AppModalPantallaCompleta::mostrarSinTipo(std::move(cuerpo), std::move(titulo), {}, {}, context);
    // Whatever the page closed with is discarded, because the save function has already updated
    // the cart.
    co_await std::move(tarea);
}

} // namespace

ConstructorContenidoModal CarritoEditorTextoDialog::cuerpo(CarritoLocalService& carrito,
                                                           const CarritoArticuloResumen& fila) {
    auto campo = std::make_shared<QPointer<AppTextfieldRedondeado>>();
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("textoDocumento");
    op.etiqueta = QStringLiteral("Texto en documento");
    op.pista = QStringLiteral("Nombre o descripción para el documento");
    op.lineasMinimas = 2;
    op.lineasMaximas = 5;
    op.autofocus = true;
    // The id is copied because the save function runs much later, when the row received by
    // reference may be gone.
    const qint64 id = fila.articulo.idArticulo;
    // The QPointer clears itself if the service is destroyed while the page is open, and the
    // update is then skipped.
    QPointer<CarritoLocalService> c(&carrito);
    auto guardar = [c, id](const QString& escrito, QWidget* pagina) {
        // Trimmed before both checks, so spaces at the ends neither pass for text nor use up the
        // limit.
        const QString texto = escrito.trimmed();
        if (texto.isEmpty()) {
            AppSnackbar::error(QStringLiteral("El texto no puede quedar vacío"), pagina,
                               QStringLiteral("Validación"));
            return false;
        }
        // Exactly 600 is accepted and 601 is not. QString counts UTF-16 units, so an emoji usually
        // takes two or more. The message repeats the number by hand and must change along with
        // largoMaximo.
        if (texto.size() > largoMaximo) {
            AppSnackbar::error(QStringLiteral("Máximo 600 caracteres"), pagina, QStringLiteral("Validación"));
            return false;
        }
        if (c) c->actualizarTextoPersonalizado(id, texto);
        return true;
    };
    return AppModalPantallaCompleta::cuerpoConAcciones(
        acciones(campo, fila.articulo.nombre, guardar),
        contenido(campo, op, fila.textoPersonalizado.value_or(fila.articulo.nombre)));
}

// The row is taken by value, so it lives in the coroutine and does not depend on the caller's
// copy.
QCoro::Task<> CarritoEditorTextoDialog::mostrar(CarritoLocalService& carrito, CarritoArticuloResumen fila,
                                                QWidget* context) {
    auto tarea = abrir(cuerpo(carrito, fila), QStringLiteral("Texto para retomar"), context);
    co_await std::move(tarea);
}

std::optional<double> CarritoEditorCostoDialog::leerCosto(const QString& texto) {
    // Como cualquier monto tecleado: "1,500" son mil quinientos y "12,50" doce cincuenta.
    const auto valor = parsearMontoCapturado(texto);
    // Un costo infinito tampoco se puede llevar a un documento.
    if (!valor || !std::isfinite(*valor) || !(*valor > 0)) return std::nullopt;
    // Reached only with a finite number above zero; "0" and negative amounts have already given
    // nullopt, as has text that could not be read.
    return valor;
}

ConstructorContenidoModal CarritoEditorCostoDialog::cuerpo(CarritoLocalService& carrito,
                                                           const CarritoArticuloResumen& fila) {
    auto campo = std::make_shared<QPointer<AppTextfieldRedondeado>>();
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("costoUnitario");
    op.etiqueta = QStringLiteral("Costo unitario");
    op.teclado = Qt::ImhFormattedNumbersOnly;
    op.autofocus = true;
    const qint64 id = fila.articulo.idArticulo;
    QPointer<CarritoLocalService> c(&carrito);
    auto guardar = [c, id](const QString& escrito, QWidget* pagina) {
        // The value is read from the text on screen, which opens rounded to two decimals, not from
        // the row's original number.
        const auto precio = leerCosto(escrito);
        if (!precio) {
            AppSnackbar::error(QStringLiteral("Ingresa un costo válido mayor a 0"), pagina,
                               QStringLiteral("Validación"));
            return false;
        }
        if (c) c->actualizarPrecioPersonalizado(id, *precio);
        return true;
    };
    // With a catalogue price of 100 and a customised one of 85.5, the field opens with "85.50" and
    // the restore button writes "100.00". Without a customised price, both are "100.00".
    return AppModalPantallaCompleta::cuerpoConAcciones(
        acciones(campo, dosDecimales(fila.articulo.precioVenta), guardar),
        contenido(campo, op,
                  dosDecimales(fila.precioUnitarioPersonalizado.value_or(fila.articulo.precioVenta))));
}

QCoro::Task<> CarritoEditorCostoDialog::mostrar(CarritoLocalService& carrito, CarritoArticuloResumen fila,
                                                QWidget* context) {
    auto tarea = abrir(cuerpo(carrito, fila), QStringLiteral("Costo para retomar"), context);
    co_await std::move(tarea);
}

} // namespace nuvra
