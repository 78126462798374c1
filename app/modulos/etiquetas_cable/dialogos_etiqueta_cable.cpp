/*
 * Builds the dialogs for choosing a roll, choosing copies and confirming, plus the plain functions
 * that decide which rolls are offered and whether typed measures are valid. The two card dialogs
 * work alike: a coroutine builds the widgets, waits for the card to close and reads the closing
 * value by its type, so an empty value comes out as nothing chosen. Choices made by clicking are
 * kept in shared state captured by the signal handlers. The confirmation hands all of its work to
 * ConfirmacionDialogo.
 */
#include "modulos/etiquetas_cable/dialogos_etiqueta_cable.h"

#include "core/formato/formato_moneda.h"
#include "core/impresion/config_etiqueta.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace nuvra {

namespace {

QLabel* textoDialogoCable(const QString& t, RolTexto rol, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    l->setWordWrap(true);
    // Titles can carry label text or a code read from a roll, so any markup in them is shown
    // literally instead of being interpreted.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// "Cancelar" y el botón que confirma, al pie y a la derecha.
QPushButton* pieDialogoCable(DialogoTarjeta* d, const QString& confirmar, const QString& nombreConfirmar) {
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    // Keeps Qt from picking this button as a dialog's automatic default, which Enter would press.
    cancelar->setAutoDefault(false);
    // It leaves here without a click handler: each caller connects it, because the value to close
    // with differs per dialog.
    auto* si = new QPushButton(confirmar);
    si->setObjectName(nombreConfirmar);
    si->setProperty("tipo", QStringLiteral("lleno"));
    si->setAutoDefault(false);
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(cancelar, &QPushButton::clicked, d, [dp] {
        // An empty std::any matches no any_cast in the callers, so they return std::nullopt.
        if (dp) dp->cerrarCon({});
    });
    auto* pie = new QHBoxLayout;
    pie->setSpacing(8);
    pie->addStretch(1);
    pie->addWidget(cancelar);
    pie->addWidget(si);
    d->columna()->addLayout(pie);
    return si;
}

} // namespace

const QList<RolloNiimbot>& rollosConocidosEtiquetaCable() {
    // Built once and kept for the whole program, so the returned reference stays valid. Positions
    // matter: the roll dialog uses them as button ids, and the first entry is the fallback choice.
    static const QList<RolloNiimbot> rollos{
        rolloNiimbotPorOmision(),
        RolloNiimbot{QStringLiteral("12 x 40 mm"), 12, 40, 0, std::nullopt},
        RolloNiimbot{QStringLiteral("12 x 30 mm"), 12, 30, 0, std::nullopt},
        RolloNiimbot{QStringLiteral("12 x 22 mm"), 12, 22, 0, std::nullopt},
    };
    return rollos;
}

// Hands back the list's own entry, not `actual`, so the fields that equality ignores come from the
// list. The result is therefore one of the offered rolls, and the dialog can always find it to
// mark it.
RolloNiimbot rolloPreseleccionadoEtiquetaCable(const std::optional<RolloNiimbot>& actual) {
    if (actual)
        for (const auto& r : rollosConocidosEtiquetaCable())
            if (r == *actual) return r;
    return rollosConocidosEtiquetaCable().first();
}

std::optional<RolloNiimbot> resultadoRolloEtiquetaCable(bool otraMedida, const RolloNiimbot& elegido,
                                                        const QString& largo, const QString& cola) {
    // With a listed roll the typed texts are not looked at, so bad text left in the hidden fields
    // cannot block "Usar".
    if (!otraMedida) return elegido;
    // La cola puede quedar vacía (0), pero no con un texto que no es número.
    if (!montoCapturadoVacioOLegible(cola)) return std::nullopt;
    // An empty or unreadable length gives no value and is rejected below, while an empty tail
    // becomes 0. The limits are inclusive: a length of 5 or 300 passes, 4.9 does not.
    const auto l = parsearMontoCapturado(largo);
    const double c = parsearMontoCapturado(cola).value_or(0.0);
    if (!l || *l < 5 || *l > 300 || c < 0 || c > 200) return std::nullopt;
    RolloNiimbot r;
    r.anchoMm = 12;
    r.banderaMm = *l;
    r.colaMm = c;
    r.etiquetas = std::nullopt;
    // The tail enters the name only when it is above 0: length 40 with tail 15 names both numbers,
    // and with tail 0 only the 40 appears after the width.
    r.nombre = QStringLiteral("12 x ") + TamanoEtiqueta::mm(*l) +
               (c > 0 ? QStringLiteral(" + ") + TamanoEtiqueta::mm(c) : QString()) + QStringLiteral(" mm");
    return r;
}

QCoro::Task<std::optional<RolloNiimbot>> dialogoElegirRollo(std::optional<RolloNiimbot> actual, QString mensaje,
                                                            QString titulo, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // With no window to cover there is nobody to ask, so it ends as if the user had cancelled.
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 440);
    d->setObjectName(QStringLiteral("dialogoElegirRollo"));
    d->columna()->addWidget(textoDialogoCable(titulo, RolTexto::titularPequeno, QStringLiteral("titulo")));
    d->columna()->addWidget(textoDialogoCable(mensaje, RolTexto::cuerpoMediano, QStringLiteral("mensaje")));

    // El estado del diálogo vive con él.
    struct Estado {
        // Keeps the last listed roll even while "Otra medida" is marked; otraMedida decides which
        // of the two counts.
        RolloNiimbot elegido;
        bool otraMedida = false;
    };
    auto estado = std::make_shared<Estado>();
    // Set before the buttons exist, so pressing "Usar" without touching anything returns the roll
    // that appears marked.
    estado->elegido = rolloPreseleccionadoEtiquetaCable(actual);

    auto* grupo = new QButtonGroup(d);
    const auto& conocidos = rollosConocidosEtiquetaCable();
    for (int i = 0; i < conocidos.size(); ++i) {
        auto* opcion = new QRadioButton(conocidos[i].nombre);
        opcion->setObjectName(QStringLiteral("rollo%1").arg(i));
        // The id is the index in the list, and "Otra medida" takes the next free one: with four
        // rolls, ids 0 to 3 are rolls and 4 is the custom measure.
        grupo->addButton(opcion, i);
        // La opción y su medida juntas, sin el espacio entre renglones del diálogo.
        auto* bloque = new QWidget;
        auto* cb = new QVBoxLayout(bloque);
        cb->setContentsMargins(0, 0, 0, 0);
        cb->setSpacing(0);
        cb->addWidget(opcion);
        auto* medida = textoDialogoCable(conocidos[i].medidaTexto(), RolTexto::cuerpoPequeno);
        medida->setContentsMargins(28, 0, 0, 0);
        cb->addWidget(medida);
        d->columna()->addWidget(bloque);
        // Marking from code does not emit idClicked, so this changes only what is seen; the state
        // already holds the same roll.
        if (conocidos[i] == estado->elegido) opcion->setChecked(true);
    }
    auto* otra = new QRadioButton(QStringLiteral("Otra medida"));
    otra->setObjectName(QStringLiteral("otraMedida"));
    grupo->addButton(otra, int(conocidos.size()));
    d->columna()->addWidget(otra);

    auto* medidas = new QWidget;
    medidas->setObjectName(QStringLiteral("camposOtraMedida"));
    auto* fila = new QHBoxLayout(medidas);
    fila->setContentsMargins(0, 0, 0, 0);
    auto campo = [fila](const QString& etiqueta, const QString& nombre, const QString& inicial) {
        auto* col = new QVBoxLayout;
        col->addWidget(textoDialogoCable(etiqueta, RolTexto::etiquetaGrande));
        auto* e = new QLineEdit(inicial);
        e->setObjectName(nombre);
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Filters characters only: a minus sign cannot be typed, but text such as ".," still gets
        // in. The real check happens on "Usar".
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), e));
        col->addWidget(e);
        fila->addLayout(col, 1);
        return e;
    };
    auto* largo = campo(QStringLiteral("Largo imprimible (mm)"), QStringLiteral("largo"), QStringLiteral("40"));
    auto* cola = campo(QStringLiteral("Cola (mm)"), QStringLiteral("cola"), QStringLiteral("0"));
    // Hidden at the start because the preselected roll is always a listed one.
    medidas->hide();
    d->columna()->addWidget(medidas);
    QObject::connect(grupo, &QButtonGroup::idClicked, d, [estado, medidas, n = int(conocidos.size())](int id) {
        estado->otraMedida = id == n;
        if (id < n) estado->elegido = rollosConocidosEtiquetaCable()[id];
        medidas->setVisible(estado->otraMedida);
    });

    auto* usar = pieDialogoCable(d, QStringLiteral("Usar"), QStringLiteral("usar"));
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(usar, &QPushButton::clicked, d, [dp, estado, largo, cola] {
        if (!dp) return;
        const auto r = resultadoRolloEtiquetaCable(estado->otraMedida, estado->elegido, largo->text(), cola->text());
        // A rejected measure leaves the dialog open with the typed text in place, so the user can
        // correct it and press again.
        if (!r) {
            AppSnackbar::OpcionesBanner op;
            op.duration = std::chrono::seconds(4);
            op.snackPosition = SnackPosition::bottom;
            AppSnackbar::banner(QStringLiteral("Validación"), QStringLiteral("Revisa las medidas"), op);
            return;
        }
        // Closes with the roll itself, not with the optional around it: the any_cast at the end
        // asks for exactly RolloNiimbot, and another type would read as a cancel.
        dp->cerrarCon(*r);
    });

    auto espera = DialogoKit::abrirYEsperar(d);
    const std::any r = co_await std::move(espera);
    if (const auto* rollo = std::any_cast<RolloNiimbot>(&r)) co_return *rollo;
    co_return std::nullopt;
}

QCoro::Task<std::optional<int>> dialogoCopias(QString titulo, QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    if (!ventana) co_return std::nullopt;
    auto* d = new DialogoTarjeta(ventana, 360);
    d->setObjectName(QStringLiteral("dialogoCopias"));
    d->columna()->addWidget(textoDialogoCable(titulo, RolTexto::titularPequeno, QStringLiteral("titulo")));

    // Shared by the handlers, which outlive this block of code; the label only shows it, and this
    // number is what gets returned.
    auto cuenta = std::make_shared<int>(1);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(12);
    fila->addStretch(1);
    auto* menos = new BotonIcono(QStringLiteral("remove"), QStringLiteral("Menos"), QStringLiteral("menosCopias"));
    auto* valor = textoDialogoCable(QStringLiteral("1"), RolTexto::titularMediano, QStringLiteral("cuentaCopias"));
    valor->setWordWrap(false);
    valor->setAlignment(Qt::AlignCenter);
    valor->setMinimumWidth(40);
    auto* mas = new BotonIcono(QStringLiteral("add"), QStringLiteral("Más"), QStringLiteral("masCopias"));
    fila->addWidget(menos);
    fila->addWidget(valor);
    fila->addWidget(mas);
    fila->addWidget(textoDialogoCable(QStringLiteral("copias"), RolTexto::cuerpoGrande));
    fila->addStretch(1);
    d->columna()->addLayout(fila);
    // Keeps the number and both buttons in step with the count. At 1 "Menos" is off; pressing
    // "Más" at 98 gives 99 and turns "Más" off.
    auto pintar = [cuenta, menos, valor, mas] {
        valor->setText(QString::number(*cuenta));
        menos->setEnabled(*cuenta >= 2);
        mas->setEnabled(*cuenta <= 98);
    };
    pintar();
    QObject::connect(menos, &QToolButton::clicked, d, [cuenta, pintar] {
        // The limit is checked here as well, so the range does not depend on the button having
        // been disabled.
        if (*cuenta >= 2) --*cuenta;
        pintar();
    });
    QObject::connect(mas, &QToolButton::clicked, d, [cuenta, pintar] {
        if (*cuenta <= 98) ++*cuenta;
        pintar();
    });

    auto* imprimir = pieDialogoCable(d, QStringLiteral("Imprimir"), QStringLiteral("imprimir"));
    imprimir->setIcon(iconoMaterial(QStringLiteral("print"), AppTheme::actual().colores.onPrimary, 18));
    QPointer<DialogoTarjeta> dp = d;
    QObject::connect(imprimir, &QPushButton::clicked, d, [dp, cuenta] {
        // Must close with an int, the type the any_cast below looks for.
        if (dp) dp->cerrarCon(*cuenta);
    });

    auto espera = DialogoKit::abrirYEsperar(d);
    const std::any r = co_await std::move(espera);
    if (const auto* n = std::any_cast<int>(&r)) co_return *n;
    co_return std::nullopt;
}

// The title and the button text are fixed for hiding a label; only the message changes from call
// to call.
QCoro::Task<bool> dialogoConfirmar(QString mensaje, QWidget* contexto) {
    ConfirmacionDialogo::Opciones op;
    op.context = contexto;
    const QString aceptar = QStringLiteral("Aceptar");
    const QString titulo = QStringLiteral("Ocultar etiqueta");
    auto dialogo = ConfirmacionDialogo::mostrar(std::move(mensaje), aceptar, titulo, op);
    co_return co_await std::move(dialogo);
}

} // namespace nuvra
