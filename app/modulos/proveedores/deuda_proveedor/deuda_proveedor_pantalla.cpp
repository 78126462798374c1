/*
 * Builds the supplier debt page and connects it to its controller. Input flows one way through the
 * selector, the two linked text fields and the buttons, which launch the controller's coroutines.
 * State flows back through one reactive block that picks the visible page of the stack, refreshes
 * the selector and the debt label, and switches the buttons. The widgets keep no copy of the
 * selected supplier; the controller's properties are the source.
 */
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/proveedores/campos_proveedor_pantalla.h"
#include "modulos/proveedores/deuda_proveedor/deuda_proveedor_controller.h"
#include "modulos/proveedores/selector_proveedor.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Both buttons pass this text to lanzar along with their coroutine.
const QString kOrigenDeudaProveedor = QStringLiteral("DeudaProveedor");

// Builds one amount field whose label doubles as its hint. The line edit is linked to the
// controller's text, so the controller reads the amount from there and can also replace it, as it
// does after a payment. The input hint just suggests a numeric keyboard; the controller still
// parses and checks the text.
AppTextfieldRedondeado* campoDeuda(TextoEditable& texto, const char* nombre, const QString& etiqueta) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QString::fromLatin1(nombre);
    op.etiqueta = etiqueta;
    op.pista = etiqueta;
    op.teclado = Qt::ImhFormattedNumbersOnly;
    auto* campo = new AppTextfieldRedondeado(op);
    enlazarLinea(campo->lineaEdicion(), texto);
    return campo;
}

} // namespace

DeudaProveedorPantalla::DeudaProveedorPantalla(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("deudaProveedorPantalla"));
    // The callbacks below capture this reference, so the controller must live at least as long as
    // the page. It must also be registered by the time this constructor runs.
    auto& c = buscar<DeudaProveedorController>();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Deuda a Proveedores"), this));

    // The order of the addWidget calls fixes the indexes used in the reactive block: 0 is loading,
    // 1 is the empty message and 2 is the form. Inserting a page between them means changing that
    // choice too.
    auto* pila = new QStackedWidget;
    pila->addWidget(paginaCargandoCentrada(QStringLiteral("cargandoDeudaProveedor")));
    auto* vacio = new QLabel(QStringLiteral("No hay proveedores disponibles"));
    vacio->setObjectName(QStringLiteral("sinProveedoresDeuda"));
    vacio->setAlignment(Qt::AlignCenter);
    vacio->setWordWrap(true);
    pila->addWidget(vacio);

    auto* columna = new QWidget;
    auto* col = new QVBoxLayout(columna);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(12);
    // The selector hands over an id, and the controller looks it up in its own list. The visible
    // choice is then set again from seleccionado by the reactive block.
    auto* selector = new SelectorProveedor([&c](qint64 id) { c.seleccionarPorId(id); });
    selector->setObjectName(QStringLiteral("selectorProveedorDeuda"));
    col->addWidget(selector);
    auto* actual = new QLabel;
    actual->setObjectName(QStringLiteral("deudaActual"));
    actual->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloMediano));
    actual->setWordWrap(true);
    col->addWidget(actual);
    col->addWidget(campoDeuda(c.nuevaDeuda, "nuevaDeuda", QStringLiteral("Nueva deuda")));
    auto* ajustar = new QPushButton(QStringLiteral("Ajustar deuda"));
    ajustar->setObjectName(QStringLiteral("ajustarDeuda"));
    ajustar->setProperty("tipo", QStringLiteral("contorno"));
    // Having this as the context object makes Qt drop the connection when the page is destroyed.
    connect(ajustar, &QPushButton::clicked, this, [&c] { lanzar(c.ajustarDeuda(), kOrigenDeudaProveedor); });
    col->addWidget(ajustar, 0, Qt::AlignLeft);
    auto* divisor = new QFrame;
    divisor->setProperty("divisor", true);
    col->addWidget(divisor);
    col->addWidget(campoDeuda(c.montoPago, "montoPago", QStringLiteral("Monto de pago")));
    auto* pagar = new QPushButton(QStringLiteral("Registrar pago"));
    pagar->setObjectName(QStringLiteral("registrarPago"));
    pagar->setProperty("tipo", QStringLiteral("lleno"));
    connect(pagar, &QPushButton::clicked, this, [&c] { lanzar(c.registrarPago(), kOrigenDeudaProveedor); });
    col->addWidget(pagar, 0, Qt::AlignLeft);
    col->addStretch(1);
    pila->addWidget(desplazableProveedor(columna, QStringLiteral("formularioDeudaProveedor")));

    // Reads the three properties first and then updates the widgets from those values, so one pass
    // shows a consistent state.
    parteReactiva(pila, [&c, pila, selector, actual, ajustar, pagar] {
        const bool ocupado = c.ocupado.value();
        const QList<Proveedor>& lista = c.proveedores.value();
        const auto& elegido = c.seleccionado.value();
        // An empty list shows 0 while busy and 1 when idle. One supplier or more shows 2 even
        // while busy, so a reload or a write does not replace the form with the loading page.
        pila->setCurrentIndex(lista.isEmpty() ? (ocupado ? 0 : 1) : 2);
        selector->mostrar(lista, elegido ? elegido->idProveedor : std::nullopt);
        // With no supplier selected the label shows a debt of 0, and the selector receives
        // nullopt.
        actual->setText(QStringLiteral("Deuda actual: ") +
                        formatoMoneda(elegido ? elegido->deudaProveedor : 0));
        // The same flag makes ajustarDeuda and registrarPago return at once, so a click that still
        // gets through sends nothing.
        ajustar->setEnabled(!ocupado);
        pagar->setEnabled(!ocupado);
    });
    // The stretch factor of 1 gives the body the height left below the title bar.
    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Deuda de proveedores"),
            QStringLiteral(u"Ajusta la deuda total y registra pagos de proveedores para mantener tus "
                           u"saldos al día."),
            pila, 920, true),
        1);
}

} // namespace nuvra
