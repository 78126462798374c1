/*
 * Draws the stock adjustment screen: a card to choose the article, the form, and the list of
 * adjustments made during this visit. Widgets write what the user does into the controller's
 * properties, and observers bring property changes back to the widgets, so a form cleared after
 * saving shows up without extra calls. The controller must already be in the registry when the
 * screen is constructed.
 */
#include "modulos/almacen/ajuste_stock/ajuste_stock_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "models/almacen_models.h"
#include "modulos/almacen/ajuste_stock/ajuste_stock_controller.h"
#include "modulos/almacen/compartido/piezas_almacen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenAjusteStock = QStringLiteral("AjusteStock");

} // namespace

AjusteStockPantalla::AjusteStockPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(&buscar<AjusteStockController>()) {
    setObjectName(QStringLiteral("ajusteStockPantalla"));
    // The handlers hold this guarded pointer, which turns null if the controller is destroyed, and
    // the click handlers test it before use.
    QPointer<AjusteStockController> c = c_;
    auto* volver = piezas_almacen::botonVolver(this, [c] {
        if (c) c->regresar();
    });

    auto* tarjeta = piezas_almacen::tarjetaArticulo(QStringLiteral("tarjetaArticuloAjuste"));
    connect(tarjeta, &QPushButton::clicked, this, [this, c] {
        if (c) lanzar(c->elegirArticulo(this), kOrigenAjusteStock);
    });
    // Shows stockActual ahead of the stock that came with the article, so the card follows a saved
    // or pending adjustment without choosing the article again.
    parteReactiva(tarjeta, [c, tarjeta] {
        const auto a = c->articulo.value();
        const auto stock = c->stockActual.value();
        if (!a) {
            piezas_almacen::ponerTextosTarjetaArticulo(tarjeta, QStringLiteral("Elige un artículo"),
                                                       QStringLiteral("Busca por nombre, SKU o escanea"));
            return;
        }
        piezas_almacen::ponerTextosTarjetaArticulo(
            tarjeta, a->nombre, a->sku + QStringLiteral(" · Stock ") + cantidadAlmacen(stock.value_or(a->stock)));
    });

    AppModuloResponsiveScaffold::Datos datos;
    datos.tituloBarra = QStringLiteral("Ajuste de stock");
    datos.tituloPanel = QStringLiteral("Entradas y salidas con motivo");
    datos.descripcion = QStringLiteral(
        "Usa esto para merma, robo, desecho o correcciones. Queda en el kardex con tu usuario.");
    datos.botonInicial = volver;
    datos.entradas << tarjeta << formulario_() << listaSesion_();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(new AppModuloResponsiveScaffold(datos, this));
}

// Builds the form and connects it both ways with the controller. The card is the context of its
// click connections, so they end when it is destroyed.
QWidget* AjusteStockPantalla::formulario_() {
    QPointer<AjusteStockController> c = c_;
    auto* tarjeta = piezas_almacen::tarjeta(QStringLiteral("formularioAjuste"));
    auto* v = new QVBoxLayout(tarjeta);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(12);

    auto* sentido = new QHBoxLayout;
    sentido->setSpacing(8);
    // A button group is exclusive by default, so checking one direction unchecks the other.
    auto* grupo = new QButtonGroup(tarjeta);
    auto* salida = piezas_almacen::boton(QStringLiteral("Salida (baja)"), QStringLiteral("btnSalida"),
                                         QStringLiteral("chip"), QStringLiteral("remove"));
    auto* entrada = piezas_almacen::boton(QStringLiteral("Entrada"), QStringLiteral("btnEntrada"),
                                          QStringLiteral("chip"), QStringLiteral("add"));
    for (auto* b : {salida, entrada}) {
        b->setCheckable(true);
        grupo->addButton(b);
        sentido->addWidget(b);
    }
    sentido->addStretch(1);
    connect(salida, &QPushButton::clicked, tarjeta, [c] {
        if (c) c->cambiarSentido(true);
    });
    connect(entrada, &QPushButton::clicked, tarjeta, [c] {
        if (c) c->cambiarSentido(false);
    });
    // The checked state follows the property, so a direction set from code also reaches the
    // buttons.
    observar(tarjeta, c->esSalida, [salida, entrada](bool s) {
        salida->setChecked(s);
        entrada->setChecked(!s);
    });
    v->addLayout(sentido);

    AppTextfieldRedondeado::Opciones oc;
    oc.nombre = QStringLiteral("campoCantidadAjuste");
    oc.etiqueta = QStringLiteral("Cantidad");
    oc.teclado = Qt::ImhFormattedNumbersOnly;
    oc.alCambiar = [c](const QString& t) {
        if (c) c->cantidad = t;
    };
    auto* cantidad = new AppTextfieldRedondeado(oc);
    v->addWidget(cantidad);
    // The comparison keeps typed text from being written back into the field it came from. The
    // reset to "1" after saving does differ and gets through.
    observar(cantidad, c->cantidad, [cantidad](const QString& t) {
        if (cantidad->texto() != t) cantidad->setTexto(t);
    });
    // El filtro depende del artículo: con decimales deja pasar "." y ",".
    observar(cantidad, c->articulo, [cantidad](const std::optional<ArticuloListaItem>& a) {
        // With no article chosen the field takes digits alone, as for one sold in whole units.
        const bool decimales = a && a->permiteDecimales;
        auto* linea = cantidad->lineaEdicion();
        auto* previo = linea->validator();
        // The pattern filters characters, not amounts: it also matches an empty field or "1.2.3",
        // so the real check is made by guardar when it parses the text.
        linea->setValidator(new QRegularExpressionValidator(
            QRegularExpression(decimales ? QStringLiteral("[0-9.,]*") : QStringLiteral("[0-9]*")), linea));
        // setValidator does not delete the validator it replaces, so without this line every
        // change of article would leave another one hanging from the line edit.
        delete previo;
        linea->setInputMethodHints(decimales ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    });

    v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Motivo"), QStringLiteral("etiquetaMotivoAjuste"),
                                          "etiquetaMediana"));
    auto* motivo = new QComboBox;
    motivo->setObjectName(QStringLiteral("cmbMotivoAjuste"));
    // activated is emitted for a choice by the user and not when code moves the index, so
    // refilling the list does not overwrite the controller's reason.
    connect(motivo, &QComboBox::activated, tarjeta, [c, motivo](int i) {
        if (c) c->motivo = motivo->itemData(i).toString();
    });
    const auto rehacerMotivos = [c, motivo] {
        // Clearing and refilling move the current index several times; the blocker keeps those
        // steps from being announced.
        const QSignalBlocker bloqueo(motivo);
        motivo->clear();
        for (const QString& m : c->motivos())
            motivo->addItem(etiquetaMotivoInventario(m), m);
        // A reason missing from the new list gives -1, which becomes the first row. Going from an
        // exit with MERMA to an entry lands on HALLAZGO, the same reason cambiarSentido picks.
        motivo->setCurrentIndex(qMax(0, motivo->findData(c->motivo.value())));
    };
    observar(motivo, c->esSalida, [rehacerMotivos](bool) { rehacerMotivos(); });
    alCambiar(motivo, c->motivo, [motivo](const QString& m) {
        const int i = motivo->findData(m);
        // A reason that is not in the list on show is ignored instead of leaving the combo with no
        // selection.
        if (i >= 0 && i != motivo->currentIndex()) motivo->setCurrentIndex(i);
    });
    v->addWidget(motivo);

    AppTextfieldRedondeado::Opciones on;
    on.nombre = QStringLiteral("campoNotaAjuste");
    on.etiqueta = QStringLiteral("Nota (opcional)");
    // The limit is also written in the two counter texts below, so the three have to change
    // together.
    on.largoMaximo = 200;
    auto* nota = new AppTextfieldRedondeado(on);
    auto* contador = piezas_almacen::etiqueta({}, QStringLiteral("contadorNotaAjuste"), "cuerpoPequeno", false);
    contador->setAlignment(Qt::AlignRight);
    QPointer<QLabel> cont = contador;
    // textChanged also fires when code sets the text, so both directions compare before writing
    // and the exchange stops once they match. The count is in UTF-16 units, so many emoji count as
    // two.
    connect(nota->lineaEdicion(), &QLineEdit::textChanged, tarjeta, [c, cont](const QString& t) {
        if (c && c->nota.value() != t) c->nota = t;
        if (cont) cont->setText(QStringLiteral("%1/200").arg(t.size()));
    });
    observar(nota, c->nota, [nota, cont](const QString& t) {
        if (nota->texto() != t) nota->setTexto(t);
        // When field and property already match, textChanged does not fire, so the counter is also
        // set here.
        if (cont) cont->setText(QStringLiteral("%1/200").arg(t.size()));
    });
    v->addWidget(nota);
    v->addWidget(contador);

    auto* botones = new QHBoxLayout;
    botones->setSpacing(8);
    auto* guardar = piezas_almacen::boton(QStringLiteral("Guardar ajuste"), QStringLiteral("btnGuardarAjuste"),
                                          QStringLiteral("lleno"), QStringLiteral("save"));
    connect(guardar, &QPushButton::clicked, tarjeta, [c] {
        if (c) lanzar(c->guardar(), kOrigenAjusteStock);
    });
    auto* kardex = piezas_almacen::boton(QStringLiteral("Ver kardex"), QStringLiteral("btnVerKardexAjuste"),
                                         QStringLiteral("contorno"), QStringLiteral("swap_vert"));
    connect(kardex, &QPushButton::clicked, tarjeta, [c] {
        if (c) c->verKardex();
    });
    // Disabling the button during a save is what keeps a second press from sending another
    // adjustment.
    observar(guardar, c->guardando, [guardar](bool g) { guardar->setEnabled(!g); });
    // Matches verKardex, which does nothing without an article.
    observar(kardex, c->articulo, [kardex](const std::optional<ArticuloListaItem>& a) { kardex->setEnabled(bool(a)); });
    botones->addWidget(guardar);
    botones->addWidget(kardex);
    botones->addStretch(1);
    v->addLayout(botones);
    return tarjeta;
}

// Builds the card with this visit's adjustments from the controller's list, whose texts arrive
// ready to show, including the mark on pending ones.
QWidget* AjusteStockPantalla::listaSesion_() {
    QPointer<AjusteStockController> c = c_;
    auto* tarjeta = piezas_almacen::tarjeta(QStringLiteral("ajustesSesion"));
    auto* v = new QVBoxLayout(tarjeta);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(6);
    v->addWidget(piezas_almacen::etiqueta(QStringLiteral("Ajustes de esta sesión"),
                                          QStringLiteral("tituloAjustesSesion"), "tituloMediano"));
    auto* filas = new QVBoxLayout;
    filas->setSpacing(4);
    v->addLayout(filas);
    const QColor verde = AppTheme::actual().colores.primary;
    parteReactiva(tarjeta, [c, tarjeta, filas, verde] {
        const QStringList lista = c->ajustesSesion.value();
        // The whole card, title included, stays hidden until there is a first adjustment.
        tarjeta->setVisible(!lista.isEmpty());
        // Each run redraws the full list, so the old rows must go first or they would appear
        // twice.
        piezas_almacen::vaciar(filas);
        for (int i = 0; i < lista.size(); ++i) {
            auto* fila = new QHBoxLayout;
            fila->setSpacing(8);
            auto* marca = new QLabel;
            marca->setPixmap(iconoMaterial(QStringLiteral("check_circle"), verde, 18).pixmap(18, 18));
            fila->addWidget(marca, 0, Qt::AlignTop);
            // The name carries the position, not an identity: "ajusteSesion0" is the newest entry
            // and the older ones shift down with each save.
            fila->addWidget(
                piezas_almacen::etiqueta(lista.at(i), QStringLiteral("ajusteSesion%1").arg(i), "cuerpoMediano"), 1);
            filas->addLayout(fila);
        }
    });
    return tarjeta;
}

} // namespace nuvra
