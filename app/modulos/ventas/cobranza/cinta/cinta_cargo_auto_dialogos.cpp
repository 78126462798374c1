/*
 * Builds the windows for automatic charges of the Cinta, waits for the user's answer and runs the
 * chosen action through ApiClienteService. Functions in cargo_auto_ventanas assemble a DialogoKit
 * without showing it; the mostrar and pedir coroutines open it through abrirCargoAutoDlg and turn
 * the std::any it closes with into a typed optional, so the type a button puts in must match the
 * type its coroutine reads. The new charge form keeps its data in an EstadoFormCargoAuto and
 * repaints its widgets from it. ejecutarAccionCargoAuto is the entry for actions: some ask for
 * confirmation and then call the server, others send while their form is still open and leave the
 * reply in a shared optional.
 */
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_dialogos.h"

#include "core/formato/formato_moneda.h"
#include "core/network/claves_en_duda.h"
#include "core/network/mensajes_error_http.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/avisar_fallo.h"
#include "core/ui/boton_fila.h"
#include "core/ui/confirmacion_dialogo.h"
#include "core/ui/dialogo_calendario.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/ventana_overlay.h"
#include "marco/http/error_http.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "marco/reloj.h"
#include "marco/resultado.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_calendario.h"
#include "modulos/ventas/cobranza/cinta/cinta_cargo_auto_fecha.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "services/api_cliente_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

namespace {

// Las claves de los cobros y adelantos de cargos automáticos cuyo envío quedó sin respuesta:
// el mismo cobro del mismo periodo otra vez lleva la misma y el servidor no lo agrega dos veces.
ClavesEnDuda& clavesCargoAuto() {
    // One instance for the whole process, created on first use. It outlives the dialogs, so a key
    // kept after an unanswered request is still there when the user opens the action again.
    static ClavesEnDuda claves;
    return claves;
}

const QString kTituloCargosAutoDlg = QStringLiteral("Cargos automáticos");
const QString kFallaAccion = QStringLiteral("No se pudo completar la acción");

// Wrapping text is the default here; a caller that wants one line turns it off afterwards. Without
// a color the label keeps the palette it was born with.
QLabel* textoCargoAutoDlg(const QString& texto, int px, QFont::Weight peso, std::optional<QColor> color = {}) {
    auto* l = new QLabel(texto);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setWeight(peso);
    l->setFont(f);
    if (color) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, *color);
        l->setPalette(pal);
    }
    return l;
}

// Changes just the text role of the palette, so a label can be recolored on each redraw while its
// font and its other colors stay.
void colorTextoCargoAutoDlg(QLabel* l, const QColor& color) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
}

QColor terciarioCargoAutoDlg() {
    const auto& c = AppTheme::actual().colores;
    // A theme may leave the tertiary color unset, and an invalid QColor would not give the
    // intended tint, so the secondary one takes its place.
    return c.tertiary.isValid() ? c.tertiary : c.secondary;
}

QPushButton* botonCargoAutoDlg(const QString& texto, const QString& nombre, bool lleno = false) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    // Inside a QDialog, Qt lets an auto-default button take the Enter key. With it off, Enter in a
    // text field is left to the field's own returnPressed handler.
    b->setAutoDefault(false);
    if (lleno) b->setProperty("tipo", QStringLiteral("lleno"));
    return b;
}

QString lineaCargoAutoDlg(const CintaCargoAuto& c) {
    return c.descripcion() + QStringLiteral(" · ") + formatoMoneda(c.monto);
}

// Un campo con su etiqueta arriba y su ayuda abajo, enfocado al abrir si se pide.
QLineEdit* campoCargoAutoDlg(QVBoxLayout* col, const QString& etiqueta, const QString& ayuda,
                             const QString& valor, const QString& nombre, bool enfocar) {
    col->addWidget(textoCargoAutoDlg(etiqueta, 13, QFont::Medium));
    auto* e = new QLineEdit(valor);
    e->setObjectName(nombre);
    col->addWidget(e);
    // With no help text no label is added, so the column does not keep an empty gap under the
    // field.
    if (!ayuda.isEmpty())
        col->addWidget(textoCargoAutoDlg(ayuda, 12, QFont::Normal, AppTheme::actual().colores.onSurfaceVariant));
    // The focus is asked for on the next turn of the event loop, because at this point the field
    // is not yet inside a visible window. The field is also the timer's context, so nothing runs
    // if it is destroyed first.
    if (enfocar) QTimer::singleShot(0, e, [e] { e->setFocus(); });
    return e;
}

// --- La hoja de un cargo ---

// Una acción de la hoja: icono, título y, si lo hay, subtítulo; al tocarla cierra la hoja
// con su acción.
QWidget* filaHojaCargoAuto(DialogoKit* hoja, const FilaAccionCargoAuto& a) {
    const auto& c = AppTheme::actual().colores;
    // The same color paints the icon and the title; the subtitle keeps its softer one even on an
    // error row.
    const QColor color = a.enError ? c.error : c.onSurface;
    auto* b = new BotonFila;
    b->setObjectName(QStringLiteral("accionCargoAuto"));
    // The visible text lives in child labels and the button's own text is empty, so a screen
    // reader needs the name set by hand.
    b->setAccessibleName(a.titulo);
    b->setProperty("tipo", QStringLiteral("texto"));
    b->setCursor(Qt::PointingHandCursor);
    // A row with a subtitle holds two lines of text and needs 56 pixels; with the title alone 44
    // are enough.
    b->setMinimumHeight(a.subtitulo.isEmpty() ? 44 : 56);
    auto* h = new QHBoxLayout(b);
    h->setContentsMargins(16, 6, 16, 6);
    h->setSpacing(14);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(a.icono, color, 22).pixmap(22, 22));
    h->addWidget(icono);
    auto* t = new QVBoxLayout;
    t->setSpacing(2);
    t->addWidget(textoCargoAutoDlg(a.titulo, 14, QFont::Normal, color));
    if (!a.subtitulo.isEmpty()) t->addWidget(textoCargoAutoDlg(a.subtitulo, 12, QFont::Normal, c.onSurfaceVariant));
    h->addLayout(t, 1);
    // Copied out because `a` refers to an entry of the caller's list, which may be gone by the
    // time the row is tapped.
    const AccionCargoAuto accion = a.accion;
    // The std::any carries an AccionCargoAuto, the very type mostrarMenuCargoAuto reads back. The
    // sheet is the connection's context, so the link ends with it.
    QObject::connect(b, &QPushButton::clicked, hoja, [hoja, accion] { hoja->cerrarCon(std::any(accion)); });
    return b;
}

// La hoja de un cargo: su cabeza con los detalles y debajo las acciones, en la hoja de la
// cinta (velo, asa, un toque fuera la cierra sin elegir).
DialogoKit* hojaCargoAuto(QWidget* ventana, const ContenidoMenuCargoAuto& m) {
    const auto& c = AppTheme::actual().colores;
    auto* contenido = new QWidget;
    auto* filas = new QVBoxLayout(contenido);
    filas->setContentsMargins(0, 8, 0, 0);
    filas->setSpacing(0);

    auto* cabeza = new QHBoxLayout;
    cabeza->setContentsMargins(16, 4, 16, 2);
    cabeza->setSpacing(12);
    auto* icono = new QLabel;
    icono->setPixmap(iconoMaterial(QStringLiteral("repeat"), c.primary, 22).pixmap(22, 22));
    cabeza->addWidget(icono);
    auto* titulo = textoCargoAutoDlg(m.titulo, 15, QFont::Bold);
    titulo->setObjectName(QStringLiteral("tituloHojaCargoAuto"));
    titulo->setWordWrap(false);
    // The title gives up its own width hint and takes what is left over. A long description is cut
    // instead of widening the sheet or pushing the amount out of the row.
    titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    cabeza->addWidget(titulo, 1);
    auto* monto = textoCargoAutoDlg(m.monto, 15, QFont::Bold);
    monto->setObjectName(QStringLiteral("montoHojaCargoAuto"));
    cabeza->addWidget(monto);
    filas->addLayout(cabeza);
    auto* textos = new QVBoxLayout;
    // The left margin lines these texts up under the title: 16 of header margin, 22 of icon and 12
    // of spacing make 50. Changing one of those three means changing this one.
    textos->setContentsMargins(50, 0, 16, 8);
    textos->setSpacing(2);
    if (!m.lineaEstado.isEmpty()) {
        auto* estado = textoCargoAutoDlg(m.lineaEstado, 13, QFont::Normal, c.onSurfaceVariant);
        estado->setObjectName(QStringLiteral("estadoHojaCargoAuto"));
        textos->addWidget(estado);
    }
    for (const QString& d : m.detalles) {
        auto* l = textoCargoAutoDlg(d, 12, QFont::Normal, c.onSurfaceVariant);
        l->setObjectName(QStringLiteral("detalleHojaCargoAuto"));
        textos->addWidget(l);
    }
    filas->addLayout(textos);
    auto* linea = new QFrame;
    linea->setFrameShape(QFrame::HLine);
    linea->setFixedHeight(1);
    filas->addWidget(linea);

    auto* desliza = new QScrollArea;
    desliza->setWidget(contenido);
    desliza->setWidgetResizable(true);
    desliza->setFrameShape(QFrame::NoFrame);
    desliza->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet has to exist before the action rows, since each row closes it when tapped. That is
    // why the rows go into `filas` after its widget has already been handed to the scroll area.
    auto* hoja = new HojaChipCinta(ventana, desliza, 1.0);
    for (const FilaAccionCargoAuto& a : m.acciones)
        filas->addWidget(filaHojaCargoAuto(hoja, a));
    filas->addStretch(1);
    // Leaves 80 pixels of the window free but does not go below 200. A window 700 high allows 620;
    // one 250 high would give 170 and gets 200. Without a window the limit is 600.
    desliza->setMaximumHeight(qMax(200, ventana ? ventana->height() - 80 : 600));
    // Must come after the rows are added, because the size hint counts them, and after the maximum
    // is set, because it is read here. Short content is shown whole and long content scrolls.
    desliza->setMinimumHeight(qMin(contenido->sizeHint().height(), desliza->maximumHeight()));
    return hoja;
}

// --- El calendario de las fechas del formulario ---

QCoro::Task<std::optional<QDate>> pedirFechaCargoAuto(QWidget* contexto, QDate inicial, QDate minimo,
                                                      QDate maximo, QString nombre) {
    // The order changes here: this function receives the initial day first, while the calendar
    // wants minimum, maximum and then initial. All three are QDate, so the compiler would not
    // notice a swap.
    return pedirDiaCalendario(ventanaParaOverlay(contexto), minimo, maximo, inicial, std::move(nombre));
}

// --- El formulario de un cargo nuevo ---

class FormularioCargoAuto : public QWidget {
public:
    // The form works on its own copy of the state. Each handler changes estado_ and then calls
    // redibujar, which also runs once at the end of the constructor to give the widgets their
    // first values.
    FormularioCargoAuto(const QString& nombreGrupo, EstadoFormCargoAuto estado)
        : estado_(std::move(estado)) {
        setObjectName(QStringLiteral("formularioCargoAuto"));
        auto* col = new QVBoxLayout(this);
        col->setSpacing(8);
        // The label reads its text as HTML, so the name is escaped first. A subgroup called "A
        // <B>" would otherwise lose part of its name as if it were a tag.
        auto* grupo = new QLabel(QStringLiteral("Subgrupo: <b>") + nombreGrupo.toHtmlEscaped() +
                                 QStringLiteral("</b>"));
        grupo->setObjectName(QStringLiteral("subgrupoCargoAuto"));
        grupo->setTextFormat(Qt::RichText);
        col->addWidget(grupo);
        captura_ = campoCargoAutoDlg(col, QStringLiteral("Monto y concepto"), {}, estado_.captura,
                                     QStringLiteral("capturaCargoAuto"), true);
        captura_->setPlaceholderText(QStringLiteral("300 renta"));
        // Connected after the field already has its initial text. If that text fired the signal,
        // redibujar would run while the labels and combos created further down are still null
        // pointers.
        connect(captura_, &QLineEdit::textChanged, this, [this](const QString& t) {
            estado_.captura = t;
            // An error left by validar goes away with the next keystroke, so the message does not
            // stay next to text that has already changed.
            estado_.error.clear();
            redibujar();
        });
        previa_ = textoCargoAutoDlg({}, 12, QFont::Normal, AppTheme::actual().colores.onSurfaceVariant);
        previa_->setObjectName(QStringLiteral("previaCapturaCargoAuto"));
        col->addWidget(previa_);

        auto* frecuencias = new QHBoxLayout;
        // A button group is exclusive by default: checking one frequency unchecks the other.
        auto* botones = new QButtonGroup(this);
        mensual_ = botonCargoAutoDlg(QStringLiteral("Mensual"), QStringLiteral("frecuenciaMensual"));
        semanal_ = botonCargoAutoDlg(QStringLiteral("Semanal"), QStringLiteral("frecuenciaSemanal"));
        for (auto* b : {mensual_, semanal_}) {
            b->setCheckable(true);
            botones->addButton(b);
            frecuencias->addWidget(b);
        }
        frecuencias->addStretch(1);
        col->addLayout(frecuencias);
        // Uses clicked, which setChecked does not emit, so redibujar can set both buttons without
        // coming back in here.
        connect(mensual_, &QPushButton::clicked, this, [this] { ponerFrecuencia(QStringLiteral("MENSUAL")); });
        connect(semanal_, &QPushButton::clicked, this, [this] { ponerFrecuencia(QStringLiteral("SEMANAL")); });

        cajaMes_ = new QWidget;
        auto* colMes = new QVBoxLayout(cajaMes_);
        colMes->setContentsMargins(0, 0, 0, 0);
        colMes->addWidget(textoCargoAutoDlg(QStringLiteral("Día del mes"), 13, QFont::Medium));
        diaMes_ = new QComboBox;
        diaMes_->setObjectName(QStringLiteral("diaMesCargoAuto"));
        // The days go in order and without gaps, so position plus one is the day. The handler
        // below and redibujar both count on that; an extra first entry would shift both.
        for (int d = 1; d <= 31; ++d)
            diaMes_->addItem(QStringLiteral("Día ") + QString::number(d), d);
        colMes->addWidget(diaMes_);
        colMes->addWidget(textoCargoAutoDlg(QStringLiteral("Si el mes es más corto, se cobra el último día"), 12,
                                            QFont::Normal, AppTheme::actual().colores.onSurfaceVariant));
        col->addWidget(cajaMes_);
        cajaSemana_ = new QWidget;
        auto* colSemana = new QVBoxLayout(cajaSemana_);
        colSemana->setContentsMargins(0, 0, 0, 0);
        colSemana->addWidget(textoCargoAutoDlg(QStringLiteral("Día de la semana"), 13, QFont::Medium));
        diaSemana_ = new QComboBox;
        diaSemana_->setObjectName(QStringLiteral("diaSemanaCargoAuto"));
        const QStringList dias{QStringLiteral("lunes"),  QStringLiteral("martes"),    QStringLiteral("miércoles"),
                               QStringLiteral("jueves"), QStringLiteral("viernes"),   QStringLiteral("sábado"),
                               QStringLiteral("domingo")};
        // Monday is 1 and Sunday is 7, the same numbering as QDate::dayOfWeek, from which
        // EstadoFormCargoAuto::nuevo takes the initial day.
        for (int d = 1; d <= 7; ++d)
            diaSemana_->addItem(dias.at(d - 1), d);
        colSemana->addWidget(diaSemana_);
        col->addWidget(cajaSemana_);
        // activated comes from a choice by the user and not from setCurrentIndex, so the redraw
        // does not trigger it. Index 14 stores day 15.
        connect(diaMes_, &QComboBox::activated, this, [this](int i) {
            estado_.diaMes = i + 1;
            redibujar();
        });
        connect(diaSemana_, &QComboBox::activated, this, [this](int i) {
            estado_.diaSemana = i + 1;
            redibujar();
        });

        auto* empieza = new QHBoxLayout;
        empieza->addWidget(textoCargoAutoDlg(QStringLiteral("Empieza"), 14, QFont::Medium));
        empieza->addStretch(1);
        inicio_ = botonCargoAutoDlg({}, QStringLiteral("fechaInicioCargoAuto"));
        inicio_->setProperty("tipo", QStringLiteral("texto"));
        empieza->addWidget(inicio_);
        col->addLayout(empieza);
        // A slot cannot wait for a coroutine, so the task is handed to lanzar and the date arrives
        // later, inside elegirInicio.
        connect(inicio_, &QPushButton::clicked, this, [this] { lanzar(elegirInicio(), kTituloCargosAutoDlg); });

        hasta_ = new QCheckBox(QStringLiteral("Hasta una fecha"));
        hasta_->setObjectName(QStringLiteral("hastaFechaCargoAuto"));
        col->addWidget(hasta_);
        fin_ = textoCargoAutoDlg({}, 12, QFont::Normal, AppTheme::actual().colores.onSurfaceVariant);
        fin_->setObjectName(QStringLiteral("fechaFinCargoAuto"));
        col->addWidget(fin_);
        connect(hasta_, &QCheckBox::clicked, this, [this](bool activo) {
            if (activo) {
                // The click has already ticked the box, but there is no end date yet. It goes back
                // to what the state says until a day is chosen, so that closing the calendar
                // without choosing does not leave a tick with no date.
                hasta_->setChecked(estado_.fechaFin.has_value());
                lanzar(elegirFin(), kTituloCargosAutoDlg);
            } else {
                // Unticking forgets the date. Ticking again opens the calendar from the start
                // date, not from the end date that was there before.
                estado_.fechaFin.reset();
                redibujar();
            }
        });

        primer_ = textoCargoAutoDlg({}, 13, QFont::DemiBold);
        primer_->setObjectName(QStringLiteral("primerCargoCargoAuto"));
        col->addWidget(primer_);
        error_ = textoCargoAutoDlg({}, 13, QFont::Normal, AppTheme::actual().colores.error);
        error_->setObjectName(QStringLiteral("errorCargoAuto"));
        col->addWidget(error_);
        col->addStretch(1);
        redibujar();
    }

    // The state's own validar leaves its message in `error`, and the redraw shows it or, on
    // success, hides it. With an empty result the page must stay open so the message can be read.
    std::optional<DatosNuevoCargoAuto> validar() {
        auto datos = estado_.validar();
        redibujar();
        return datos;
    }

private:
    void ponerFrecuencia(const QString& f) {
        // The day of the month and the day of the week are both kept when the frequency changes,
        // so switching to weekly and back to monthly recovers the day chosen before.
        estado_.frecuencia = f;
        redibujar();
    }

    QCoro::Task<> elegirInicio() {
        // The range goes from 365 days before today to 3650 after. A past start is accepted;
        // primeraFecha then counts from today.
        auto pregunta = pedirFechaCargoAuto(this, estado_.fechaInicio, estado_.hoy.addDays(-365),
                                            estado_.hoy.addDays(3650), QStringLiteral("dialogoInicioCargoAuto"));
        const auto dia = co_await std::move(pregunta);
        // Closing the calendar without a day leaves the state as it was.
        if (!dia) co_return;
        // Goes through ponerInicio and not straight to the field, because a later start may make
        // the end date impossible.
        estado_.ponerInicio(*dia);
        redibujar();
    }

    QCoro::Task<> elegirFin() {
        // The calendar opens on the current end date or, if there is none, on the start date. The
        // start date is also the minimum, so an end on the same day is possible.
        auto pregunta = pedirFechaCargoAuto(this, estado_.fechaFin.value_or(estado_.fechaInicio), estado_.fechaInicio,
                                            estado_.hoy.addDays(3650), QStringLiteral("dialogoFinCargoAuto"));
        const auto dia = co_await std::move(pregunta);
        if (dia) estado_.fechaFin = *dia;
        // Runs even when no day was chosen, since the box was reset before the calendar opened and
        // must match the state again.
        redibujar();
    }

    // The one place where the state is copied to the widgets. It does not write estado_, so it can
    // run as often as needed. The text field is left out on purpose: setting its text on each
    // keystroke would move the user's cursor.
    void redibujar() {
        const auto& c = AppTheme::actual().colores;
        const auto captura = estado_.capturaValida();
        // The preview is shown when the text parses and its amount is above zero, the same test
        // validar applies on saving.
        previa_->setVisible(captura.has_value());
        if (captura)
            previa_->setText(formatoMoneda(captura->monto) + QStringLiteral("  ") +
                             conceptoVisibleCinta(captura->concepto, captura->texto));
        // Whatever is not SEMANAL is shown as monthly, the same split validar makes when it fills
        // in the data.
        const bool semanal = estado_.frecuencia == u"SEMANAL";
        mensual_->setChecked(!semanal);
        semanal_->setChecked(semanal);
        cajaMes_->setVisible(!semanal);
        cajaSemana_->setVisible(semanal);
        // From a day that starts at 1 to an index that starts at 0: day 15 is index 14.
        diaMes_->setCurrentIndex(estado_.diaMes - 1);
        diaSemana_->setCurrentIndex(estado_.diaSemana - 1);
        inicio_->setText(cargo_auto_detalle::etiquetaDiaMesAnio_(estado_.fechaInicio));
        hasta_->setChecked(estado_.fechaFin.has_value());
        fin_->setText(estado_.fechaFin ? cargo_auto_detalle::etiquetaDiaMesAnio_(*estado_.fechaFin)
                                       : QStringLiteral("Sin fin: hasta que lo canceles"));
        primer_->setText(estado_.lineaPrimerCargo());
        // First choice of color: error when the end date leaves no charge, primary otherwise. The
        // next step replaces primary with the plain text color when the first charge falls today.
        colorTextoCargoAutoDlg(primer_, estado_.primerCargoSinCobro() ? c.error : c.primary);
        if (!estado_.primerCargoSinCobro() && estado_.primeraFecha() == estado_.hoy)
            colorTextoCargoAutoDlg(primer_, c.onSurface);
        error_->setText(estado_.error);
        error_->setVisible(!estado_.error.isEmpty());
    }

    // Source of truth for the form: validar reads from here and not from the widgets, so a new
    // control has to write its value here.
    EstadoFormCargoAuto estado_;
    // None of these pointers owns its widget. Each one hangs from the form through Qt's parent
    // tree and is deleted with it.
    QLineEdit* captura_ = nullptr;
    QLabel* previa_ = nullptr;
    QPushButton* mensual_ = nullptr;
    QPushButton* semanal_ = nullptr;
    QWidget* cajaMes_ = nullptr;
    QWidget* cajaSemana_ = nullptr;
    QComboBox* diaMes_ = nullptr;
    QComboBox* diaSemana_ = nullptr;
    QPushButton* inicio_ = nullptr;
    QCheckBox* hasta_ = nullptr;
    QLabel* fin_ = nullptr;
    QLabel* primer_ = nullptr;
    QLabel* error_ = nullptr;
};

// Una página modal con su cuerpo y sus botones al pie, sin mostrar.
DialogoKit* paginaConAccionesCargoAuto(QWidget* ventana, const QString& titulo, ConstructorContenidoModal contenido,
                                       ConstructorAccionesModal acciones) {
    // cuerpoConAcciones takes the actions first and the content second, the opposite of this
    // function's own order.
    return new PaginaModal(ventana, titulo,
                           AppModalPantallaCompleta::cuerpoConAcciones(std::move(acciones), std::move(contenido)),
                           {}, {});
}

QCoro::Task<std::any> abrirCargoAutoDlg(QWidget* contexto, std::function<DialogoKit*(QWidget*)> crear,
                                        DialogoKit::Guardado guardado = {}) {
    // The one path by which the dialogs here are opened: find the window, build the dialog on it,
    // attach the save step if there is one, and wait for the closing value.
    QWidget* ventana = ventanaParaOverlay(contexto);
    // Without a window the result is an empty std::any, so the caller takes it for a dialog closed
    // without an answer.
    if (!ventana) co_return std::any();
    DialogoKit* d = crear(ventana);
    // Attached before opening, so that the first attempt to close already goes through it. When
    // the save step answers false the dialog stays open with what was typed.
    if (guardado) d->guardarAntesDeCerrar(std::move(guardado));
    co_return co_await DialogoKit::abrirYEsperar(d);
}

// Cancelar sin valor y el botón principal que lee el campo recortado.
ConstructorAccionesModal accionesCampoCargoAuto(std::shared_ptr<QPointer<QLineEdit>> campo, QString principal,
                                                QString nombre) {
    // The field is looked up at click time and not when the buttons are made, so it does not
    // matter whether the page builds its content or its actions first.
    return [campo, principal, nombre](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = botonCargoAutoDlg(QStringLiteral("Cancelar"), QStringLiteral("cancelarCargoAuto"));
        auto* ok = botonCargoAutoDlg(principal, nombre, true);
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [p] {
            if (p) p->cerrarCon(std::any());
        });
        QObject::connect(ok, &QPushButton::clicked, ok, [p, campo] {
            // Closes with a QString even when it is empty. What an empty text means is decided by
            // whoever opened the dialog.
            if (p && *campo) p->cerrarCon(std::any((*campo)->text().trimmed()));
        });
        return {cancelar, ok};
    };
}

void cerrarConEnterCargoAuto(PaginaModal& pagina, QLineEdit* e) {
    QPointer<PaginaModal> p(&pagina);
    // Enter delivers the same trimmed QString as the main button, so both take the same route
    // through the save step. `e` is the sender and therefore alive when this runs.
    QObject::connect(e, &QLineEdit::returnPressed, e, [p, e] {
        if (p) p->cerrarCon(std::any(e->text().trimmed()));
    });
}

QString diaMesProximoCargoAuto(const CintaCargoAuto& c) {
    // A charge without a next date passes an empty text and gets an empty label. A next date of
    // 2025-03-05 gives "5 mar".
    return etiquetaFechaCargoAuto(c.proximaFecha.value_or(QString()));
}

// The texts are taken by value because a coroutine can be suspended after the caller's own strings
// are gone.
QCoro::Task<bool> confirmarCargoAuto(QString mensaje, QString boton, QString titulo) {
    auto pregunta = ConfirmacionDialogo::mostrar(std::move(mensaje), std::move(boton), std::move(titulo));
    co_return co_await std::move(pregunta);
}

} // namespace

// --- El estado del formulario ---

EstadoFormCargoAuto EstadoFormCargoAuto::nuevo(const QDate& hoy) {
    // The defaults come from today. On Wednesday 5 March 2025 the form starts with day of the
    // month 5, day of the week 3 and that same date as start.
    EstadoFormCargoAuto e;
    e.hoy = hoy;
    e.diaMes = hoy.day();
    e.diaSemana = hoy.dayOfWeek();
    e.fechaInicio = hoy;
    return e;
}

std::optional<ResultadoCapturaCinta> EstadoFormCargoAuto::capturaValida() const {
    auto r = parsearRenglonCinta(captura);
    // Written as a negated "greater than" so that a NaN amount is rejected as well; a test for
    // "less than or equal to zero" would let it through.
    if (!r || !(r->monto > 0)) return std::nullopt;
    return r;
}

QDate EstadoFormCargoAuto::primeraFecha() const {
    // Counts from the later of start and today, so a past start does not produce charges for days
    // gone by. With start 1 March and today 5 March, the search begins on 5 March.
    const QDate desde = fechaInicio > hoy ? fechaInicio : hoy;
    return primeraFechaCargoAuto(desde, diaMes, diaSemana, frecuencia);
}

bool EstadoFormCargoAuto::primerCargoSinCobro() const {
    // A first charge that falls exactly on the end date still counts. With a first charge on 1
    // April and an end on 31 March there would be none.
    return fechaFin && primeraFecha() > *fechaFin;
}

QString EstadoFormCargoAuto::lineaPrimerCargo() const {
    // Checked first, because otherwise the line would announce a date that lies beyond the end.
    if (primerCargoSinCobro()) return QStringLiteral("Con esa fecha fin no habría ningún cobro");
    const QDate primera = primeraFecha();
    if (primera == hoy) return QStringLiteral("El primer cargo se agrega hoy a la Cinta");
    return QStringLiteral("Primer cargo: ") + cargo_auto_detalle::etiquetaDiaMesAnio_(primera);
}

void EstadoFormCargoAuto::ponerInicio(const QDate& fecha) {
    fechaInicio = fecha;
    // A start later than the end drops the end date instead of leaving a reversed range. If both
    // are the same day, the end is kept.
    if (fechaFin && fecha > *fechaFin) fechaFin.reset();
}

// Checks in order and reports just the first problem found. On failure it writes `error` and
// returns nothing; it does not touch the screen, which is up to the form.
std::optional<DatosNuevoCargoAuto> EstadoFormCargoAuto::validar() {
    const auto r = capturaValida();
    if (!r) {
        error = QStringLiteral("Escribe monto y concepto, ej. 300 renta");
        return std::nullopt;
    }
    // ponerInicio and the calendar's minimum already work toward this order, but the state can
    // also be filled without going through the form.
    if (fechaFin && *fechaFin < fechaInicio) {
        error = QStringLiteral("La fecha fin no puede ser antes del inicio");
        return std::nullopt;
    }
    // Removes the message of an earlier attempt before the data is put together.
    error.clear();
    DatosNuevoCargoAuto d;
    d.textoCaptura = r->texto;
    d.concepto = r->concepto;
    d.monto = r->monto;
    d.frecuencia = frecuencia;
    // One of the two days is filled in, the one that matches the frequency. The other keeps its
    // default even though the form remembers a choice for it.
    if (frecuencia == u"SEMANAL")
        d.diaSemana = diaSemana;
    else
        d.diaMes = diaMes;
    // From here on the dates travel as text in the format of the API. Without an end date,
    // fechaFin is left unset and the charge has no end.
    d.fechaInicio = fechaApi(fechaInicio);
    if (fechaFin) d.fechaFin = fechaApi(*fechaFin);
    return d;
}

PreviaDialogoAdelantoCargoAuto previaDialogoAdelantoCargoAuto(const CintaCargoAuto& cargo, int periodos) {
    PreviaDialogoAdelantoCargoAuto r;
    // A number out of range gives back the result without marking it valid, and the dialog then
    // shows its request for a number instead of a preview.
    if (!periodosAdelantoValidos(periodos)) return r;
    const PreviaAdelantoCargoAuto p = cargo.previaAdelanto(periodos);
    // The number can be acceptable and still cover nothing, when the charge has no periods left.
    if (p.periodos < 1) return r;
    r.valida = true;
    r.total = formatoMoneda(p.total);
    r.texto = p.texto;
    // Total and text already refer to the periods that fit. Asking for 12 when 3 are left previews
    // those 3 and adds "Solo 3 periodos: el cargo termina antes."
    if (p.periodos < periodos)
        r.aviso = QStringLiteral("Solo ") + QString::number(p.periodos) +
                  QStringLiteral(" periodos: el cargo termina antes.");
    return r;
}

// --- Las ventanas armadas ---

namespace cargo_auto_ventanas {

// The entries and texts are decided by contenidoMenuCargoAuto; this function just joins that
// content with the sheet that draws it.
DialogoKit* hojaMenu(QWidget* ventana, const CintaCargoAuto& cargo, bool conAbrirCinta) {
    return hojaCargoAuto(ventana, contenidoMenuCargoAuto(cargo, conAbrirCinta));
}

DialogoKit* paginaFormulario(QWidget* ventana, const QString& nombreGrupo, const EstadoFormCargoAuto& estado) {
    // Content and buttons are built by two separate functions, so they share this slot: the first
    // puts the form in, the second reads it on click. The QPointer inside turns null if the form
    // is destroyed.
    auto form = std::make_shared<QPointer<FormularioCargoAuto>>();
    ConstructorContenidoModal contenido = [form, nombreGrupo, estado](PaginaModal&) -> QWidget* {
        auto* f = new FormularioCargoAuto(nombreGrupo, estado);
        *form = f;
        return f;
    };
    ConstructorAccionesModal acciones = [form](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = botonCargoAutoDlg(QStringLiteral("Cancelar"), QStringLiteral("cancelarCargoAuto"));
        auto* guardar = botonCargoAutoDlg(QStringLiteral("Guardar"), QStringLiteral("guardarCargoAuto"), true);
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [p] {
            if (p) p->cerrarCon(std::any());
        });
        QObject::connect(guardar, &QPushButton::clicked, guardar, [p, form] {
            if (!p || !*form) return;
            // The page closes only with complete data. When validar returns nothing the page
            // stays, and the form is already showing the reason.
            if (auto datos = (*form)->validar()) p->cerrarCon(std::any(*datos));
        });
        return {cancelar, guardar};
    };
    return paginaConAccionesCargoAuto(ventana, QStringLiteral("Cargo automático"), contenido, acciones);
}

// The answer is the typed name as a QString. Turning an empty name into no answer is left to
// pedirSubgrupoCargoAuto.
DialogoKit* paginaSubgrupo(QWidget* ventana, const CintaCargoAuto& cargo, const QStringList& sugerencias) {
    auto campo = std::make_shared<QPointer<QLineEdit>>();
    ConstructorContenidoModal contenido = [campo, cargo, sugerencias](PaginaModal& pagina) -> QWidget* {
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->addWidget(textoCargoAutoDlg(lineaCargoAutoDlg(cargo), 14, QFont::Medium));
        // Starts with the charge's current subgroup, so accepting without typing keeps the same
        // name.
        auto* e = campoCargoAutoDlg(col, QStringLiteral("Subgrupo"), QStringLiteral("Si no existe, se crea"),
                                    cargo.nombreGrupo, QStringLiteral("subgrupoCargoAuto"), true);
        *campo = e;
        cerrarConEnterCargoAuto(pagina, e);
        if (!sugerencias.isEmpty()) {
            auto* chips = new QWidget;
            auto* fila = new FilaAjustable(chips, 8, Qt::AlignLeft);
            for (const QString& s : sugerencias) {
                auto* chip = botonCargoAutoDlg(s, QStringLiteral("sugerenciaSubgrupoCargoAuto"));
                // A suggestion fills in the field and does not close the page, so the name can
                // still be edited before accepting.
                QObject::connect(chip, &QPushButton::clicked, e, [e, s] { e->setText(s); });
                fila->addWidget(chip);
            }
            col->addWidget(chips);
        }
        col->addStretch(1);
        return w;
    };
    return paginaConAccionesCargoAuto(
        ventana, QStringLiteral("Continuar en subgrupo"), contenido,
        accionesCampoCargoAuto(campo, QStringLiteral("Continuar"), QStringLiteral("continuarCargoAuto")));
}

// Hands over the raw text and does not judge it. The parsing, and the message when the amount is
// missing, belong to pedirEdicionCargoAuto.
DialogoKit* paginaEdicion(QWidget* ventana, const CintaCargoAuto& cargo) {
    auto campo = std::make_shared<QPointer<QLineEdit>>();
    ConstructorContenidoModal contenido = [campo, cargo](PaginaModal& pagina) -> QWidget* {
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        auto* e = campoCargoAutoDlg(col, QStringLiteral("Monto y concepto"),
                                    QStringLiteral("Aplica a los próximos cargos"), cargo.textoCaptura,
                                    QStringLiteral("capturaEdicionCargoAuto"), true);
        *campo = e;
        cerrarConEnterCargoAuto(pagina, e);
        col->addStretch(1);
        return w;
    };
    return paginaConAccionesCargoAuto(
        ventana, QStringLiteral("Editar cargo automático"), contenido,
        accionesCampoCargoAuto(campo, QStringLiteral("Guardar"), QStringLiteral("guardarEdicionCargoAuto")));
}

// Closes with an int, so it brings its own buttons and does not use cerrarConEnterCargoAuto or
// accionesCampoCargoAuto, which deliver a QString that mostrarDialogoAdelantoCargoAuto could not
// read.
DialogoKit* paginaAdelanto(QWidget* ventana, const CintaCargoAuto& cargo) {
    auto campo = std::make_shared<QPointer<QLineEdit>>();
    ConstructorContenidoModal contenido = [campo, cargo](PaginaModal&) -> QWidget* {
        const auto& c = AppTheme::actual().colores;
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->addWidget(textoCargoAutoDlg(lineaCargoAutoDlg(cargo) + QStringLiteral(" · ") +
                                             cargo.etiquetaFrecuencia(),
                                         14, QFont::Medium));
        // The label follows the frequency, so the number typed counts weeks or months. The initial
        // value is the one the charge suggests.
        auto* e = campoCargoAutoDlg(col, cargo.esSemanal() ? QStringLiteral("Semanas") : QStringLiteral("Meses"),
                                    QStringLiteral("De 1 a 60"), QString::number(cargo.periodosAdelantoSugeridos()),
                                    QStringLiteral("periodosAdelantoCargoAuto"), true);
        *campo = e;
        auto* falta = textoCargoAutoDlg(QStringLiteral("Escribe cuántos periodos cobrar"), 13, QFont::Normal, c.error);
        falta->setObjectName(QStringLiteral("faltaPeriodosCargoAuto"));
        auto* caja = new QWidget;
        auto* colPrevia = new QVBoxLayout(caja);
        colPrevia->setContentsMargins(0, 0, 0, 0);
        colPrevia->addWidget(textoCargoAutoDlg(QStringLiteral("Se agrega a la Cinta:"), 13, QFont::Normal));
        auto* previa = textoCargoAutoDlg({}, 14, QFont::Bold);
        previa->setObjectName(QStringLiteral("previaAdelantoCargoAuto"));
        colPrevia->addWidget(previa);
        auto* aviso = textoCargoAutoDlg({}, 13, QFont::Normal, terciarioCargoAutoDlg());
        aviso->setObjectName(QStringLiteral("avisoAdelantoCargoAuto"));
        colPrevia->addWidget(aviso);
        colPrevia->addWidget(textoCargoAutoDlg(
            QStringLiteral("Los cargos automáticos siguen después del periodo cubierto."), 12, QFont::Normal,
            c.onSurfaceVariant));
        col->addWidget(falta);
        col->addWidget(caja);
        col->addStretch(1);
        // Captures copies of the pointers and of the charge, because it keeps running on each
        // keystroke after this builder has returned. The widgets are all children of `w`, which is
        // the context of the connection.
        auto redibujar = [cargo, e, falta, caja, previa, aviso] {
            const auto p = previaDialogoAdelantoCargoAuto(cargo, periodosTecleadosAdelanto(e->text()));
            // Either the request for a number or the preview box is visible, not both: the two
            // lines use opposite conditions.
            falta->setVisible(!p.valida);
            caja->setVisible(p.valida);
            previa->setText(p.total + QStringLiteral("  ") + p.texto);
            aviso->setText(p.aviso);
            // The warning takes up space just when the charge ends before the periods asked for.
            aviso->setVisible(!p.aviso.isEmpty());
        };
        QObject::connect(e, &QLineEdit::textChanged, w, redibujar);
        // The field had its text before the connection was made, so the first preview has to be
        // drawn by hand.
        redibujar();
        return w;
    };
    ConstructorAccionesModal acciones = [campo](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = botonCargoAutoDlg(QStringLiteral("Cancelar"), QStringLiteral("cancelarCargoAuto"));
        auto* agregar =
            botonCargoAutoDlg(QStringLiteral("Agregar a la Cinta"), QStringLiteral("agregarAdelantoCargoAuto"), true);
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [p] {
            if (p) p->cerrarCon(std::any());
        });
        QObject::connect(agregar, &QPushButton::clicked, agregar, [p, campo] {
            if (!p || !*campo) return;
            // Reads the number again from the field with the same function the preview uses, so
            // what is sent is what was shown.
            const int n = periodosTecleadosAdelanto((*campo)->text());
            // With an invalid number the button does nothing more, since the red line above
            // already asks for one.
            if (periodosAdelantoValidos(n)) p->cerrarCon(std::any(n));
        });
        return {cancelar, agregar};
    };
    return paginaConAccionesCargoAuto(ventana, QStringLiteral("Cobrar por adelantado"), contenido, acciones);
}

// Asks what to do with a paused charge whose subgroup is gone. It only collects the decision;
// nothing is sent to the server from here.
DialogoKit* paginaPausado(QWidget* ventana, const CintaCargoAuto& cargo) {
    ConstructorContenidoModal contenido = [cargo](PaginaModal&) -> QWidget* {
        auto* w = new QWidget;
        auto* col = new QVBoxLayout(w);
        col->setSpacing(12);
        auto* icono = new QLabel;
        icono->setPixmap(iconoMaterial(QStringLiteral("pause_circle"), terciarioCargoAutoDlg(), 40).pixmap(40, 40));
        col->addWidget(icono, 0, Qt::AlignHCenter);
        auto* ya = textoCargoAutoDlg(QStringLiteral("El subgrupo «") + cargo.nombreGrupo +
                                         QStringLiteral("» ya no existe."),
                                     15, QFont::DemiBold);
        ya->setObjectName(QStringLiteral("subgrupoPausadoCargoAuto"));
        col->addWidget(ya);
        auto* texto = textoCargoAutoDlg(QStringLiteral("El cargo ") + cargo.descripcion() + QStringLiteral(" de ") +
                                            formatoMoneda(cargo.monto) + QStringLiteral(" (") +
                                            cargo.etiquetaFrecuencia().toLower() +
                                            QStringLiteral(") quedó en pausa. ¿Sigue agregándose en otro "
                                                           "subgrupo o se termina?"),
                                        14, QFont::Normal);
        texto->setObjectName(QStringLiteral("textoPausadoCargoAuto"));
        col->addWidget(texto);
        col->addStretch(1);
        return w;
    };
    ConstructorAccionesModal acciones = [](PaginaModal& pagina) -> QList<QWidget*> {
        auto* despues = botonCargoAutoDlg(QStringLiteral("Después"), QStringLiteral("despuesCargoPausado"));
        auto* terminar =
            botonCargoAutoDlg(QStringLiteral("Terminar cargo automático"), QStringLiteral("terminarCargoPausado"));
        auto* continuar = botonCargoAutoDlg(QStringLiteral("Continuar en nuevo subgrupo"),
                                            QStringLiteral("continuarCargoPausado"), true);
        QPointer<PaginaModal> p(&pagina);
        // Each button is paired with its decision, so one loop makes the connections. Adding a
        // choice means adding it here and to the returned list, which sets the order on screen.
        const QList<std::pair<QPushButton*, DecisionCargoPausado>> botones{
            {despues, DecisionCargoPausado::despues},
            {terminar, DecisionCargoPausado::terminar},
            {continuar, DecisionCargoPausado::continuar}};
        for (const auto& [b, decision] : botones) {
            // `decision` refers to an element of a local list that is gone when the click arrives,
            // so the lambda takes its own copy.
            const DecisionCargoPausado d = decision;
            QObject::connect(b, &QPushButton::clicked, b, [p, d] {
                if (p) p->cerrarCon(std::any(d));
            });
        }
        return {despues, terminar, continuar};
    };
    return paginaConAccionesCargoAuto(ventana, QStringLiteral("Cargo automático en pausa"), contenido, acciones);
}

} // namespace cargo_auto_ventanas

// --- Mostrar y esperar ---

QCoro::Task<std::optional<AccionCargoAuto>> mostrarMenuCargoAuto(QWidget* contexto, CintaCargoAuto cargo,
                                                                bool conAbrirCinta) {
    // The builder keeps its own copy of the charge, so the window does not depend on the caller's
    // data while it is being created.
    std::function<DialogoKit*(QWidget*)> crear = [cargo, conAbrirCinta](QWidget* v) {
        return cargo_auto_ventanas::hojaMenu(v, cargo, conAbrirCinta);
    };
    auto abrir = abrirCargoAutoDlg(contexto, crear);
    const std::any r = co_await std::move(abrir);
    // A sheet closed without choosing brings no action and comes out as an empty optional.
    co_return detalle::comoOpcional<AccionCargoAuto>(r);
}

QCoro::Task<std::optional<DatosNuevoCargoAuto>>
mostrarFormularioCargoAuto(QString nombreGrupo, QWidget* contexto, GuardarCargoAuto<DatosNuevoCargoAuto> guardar) {
    // Today is read once and stays in the state. If the form is open past midnight, its defaults,
    // its limits and its first charge still refer to the same day.
    const EstadoFormCargoAuto estado = EstadoFormCargoAuto::nuevo(ahora().date());
    std::function<DialogoKit*(QWidget*)> crear = [nombreGrupo, estado](QWidget* v) {
        return cargo_auto_ventanas::paginaFormulario(v, nombreGrupo, estado);
    };
    DialogoKit::Guardado guardado;
    // Without a save function the form closes as soon as its data is valid, and sending it is up
    // to the caller.
    if (guardar) guardado = guardadoQueLee<DatosNuevoCargoAuto>(std::move(guardar));
    auto abrir = abrirCargoAutoDlg(contexto, crear, std::move(guardado));
    const std::any r = co_await std::move(abrir);
    co_return detalle::comoOpcional<DatosNuevoCargoAuto>(r);
}

QCoro::Task<std::optional<QString>> pedirSubgrupoCargoAuto(CintaCargoAuto cargo, QStringList sugerencias,
                                                          QWidget* contexto, GuardarCargoAuto<QString> guardar) {
    std::function<DialogoKit*(QWidget*)> crear = [cargo, sugerencias](QWidget* v) {
        return cargo_auto_ventanas::paginaSubgrupo(v, cargo, sugerencias);
    };
    DialogoKit::Guardado guardado;
    if (guardar) {
        // Un nombre vacío no manda nada: cierra sin subgrupo, como siempre.
        GuardarCargoAuto<QString> recortado = [guardar = std::move(guardar)](QString nombre) -> QCoro::Task<bool> {
            if (nombre.trimmed().isEmpty()) co_return true;
            // The captured `guardar` lives in the lambda object and not in the coroutine's frame,
            // so that object has to stay alive until the task ends.
            auto tarea = guardar(nombre.trimmed());
            co_return co_await std::move(tarea);
        };
        guardado = guardadoQueLee<QString>(std::move(recortado));
    }
    auto abrir = abrirCargoAutoDlg(contexto, crear, std::move(guardado));
    const std::any r = co_await std::move(abrir);
    const auto nombre = detalle::comoOpcional<QString>(r);
    // Cancelling and accepting an empty name give the same result, so the caller has one case to
    // handle.
    if (!nombre || nombre->trimmed().isEmpty()) co_return std::nullopt;
    co_return nombre->trimmed();
}

QCoro::Task<std::optional<ResultadoCapturaCinta>>
pedirEdicionCargoAuto(CintaCargoAuto cargo, QWidget* contexto, GuardarCargoAuto<ResultadoCapturaCinta> guardar) {
    std::function<DialogoKit*(QWidget*)> crear = [cargo](QWidget* v) {
        return cargo_auto_ventanas::paginaEdicion(v, cargo);
    };
    // Un texto sin monto no cierra el formulario: se dice y lo tecleado se queda para corregirlo.
    GuardarCargoAuto<QString> leer = [guardar = std::move(guardar)](QString texto) -> QCoro::Task<bool> {
        const auto parseado = parsearRenglonCinta(texto);
        // Same condition as capturaValida: an edited charge needs a readable text and an amount
        // above zero, just like a new one.
        if (!parseado || !(parseado->monto > 0)) {
            AppSnackbar::validacion(QStringLiteral("Escribe monto y concepto, ej. 300 renta"));
            // Returning false is what keeps the form open.
            co_return false;
        }
        // With no save function, a valid text is enough to close.
        if (!guardar) co_return true;
        auto tarea = guardar(*parseado);
        co_return co_await std::move(tarea);
    };
    // The save step is attached even when the caller gave none, because it is also where the text
    // is validated.
    auto abrir = abrirCargoAutoDlg(contexto, crear, guardadoQueLee<QString>(std::move(leer)));
    const std::any r = co_await std::move(abrir);
    const auto texto = detalle::comoOpcional<QString>(r);
    if (!texto) co_return std::nullopt;
    // The dialog hands back just the text, so it is parsed again. It went through `leer` before
    // closing, so a valid amount is expected here too.
    co_return parsearRenglonCinta(*texto);
}

QCoro::Task<std::optional<int>> mostrarDialogoAdelantoCargoAuto(CintaCargoAuto cargo, QWidget* contexto,
                                                                GuardarCargoAuto<int> guardar) {
    std::function<DialogoKit*(QWidget*)> crear = [cargo](QWidget* v) {
        return cargo_auto_ventanas::paginaAdelanto(v, cargo);
    };
    DialogoKit::Guardado guardado;
    // guardadoQueLee is told int because that is what the page puts in its std::any; both have to
    // change together.
    if (guardar) guardado = guardadoQueLee<int>(std::move(guardar));
    auto abrir = abrirCargoAutoDlg(contexto, crear, std::move(guardado));
    const std::any r = co_await std::move(abrir);
    co_return detalle::comoOpcional<int>(r);
}

QCoro::Task<DecisionCargoPausado> mostrarDialogoCargoPausado(CintaCargoAuto cargo, QWidget* contexto) {
    std::function<DialogoKit*(QWidget*)> crear = [cargo](QWidget* v) {
        return cargo_auto_ventanas::paginaPausado(v, cargo);
    };
    auto abrir = abrirCargoAutoDlg(contexto, crear);
    const std::any r = co_await std::move(abrir);
    // Closing without a choice, or having no window to show it in, counts as "después": the charge
    // stays paused, neither ended nor moved.
    co_return detalle::comoOpcional<DecisionCargoPausado>(r).value_or(DecisionCargoPausado::despues);
}

// --- Correr una acción ---

QCoro::Task<bool> mandarCargoAutoDesdeFormulario(std::shared_ptr<std::optional<ResultadoCargoAutoCinta>> destino,
                                                 std::function<QCoro::Task<ResultadoCargoAutoCinta>()> llamar,
                                                 QString titulo, QString falla) {
    // The request is created here and awaited through intentar, which turns an exception into a
    // value that can be inspected, so a failure does not escape into the open form.
    auto llamada = llamar();
    auto respuesta = co_await intentar(llamada);
    if (respuesta) {
        *destino = std::move(respuesta).valor();
        co_return true;
    }
    // The failure is announced with the form still open. The false that follows keeps it that way,
    // so what was typed can be sent again.
    avisarFallo(respuesta, {.titulo = titulo, .siNo = falla, .texto = TextoDeFallo::tecnico});
    co_return false;
}

namespace {

// La acción sin avisar su falla: la falla llega a quien la espera.
QCoro::Task<std::optional<ResultadoCargoAutoCinta>> correrAccionCargoAuto(AccionCargoAuto accion,
                                                                          CintaCargoAuto cargo,
                                                                          QStringList sugerencias,
                                                                          bool confirmarCancelar) {
    using A = AccionCargoAuto;
    auto& api = buscar<ApiClienteService>();
    // Worked out before calling the server, so the success message names the date just charged and
    // not the one that comes next.
    const QString diaMes = diaMesProximoCargoAuto(cargo);
    const qint64 id = cargo.idCargo;
    // Lo que contestó el servidor a un formulario que mandó con el formulario abierto.
    auto respuesta = std::make_shared<std::optional<ResultadoCargoAutoCinta>>();
    switch (accion) {
    case A::cobrarYa: {
        // The text identifies this charge in this period: charge 7 with next date 2025-03-05 gives
        // "ya|7|2025-03-05". A retry of the same charge finds the key it had, and once the next
        // date moves the text is different. The lambda makes the key when a new one is needed.
        const QString clave =
            clavesCargoAuto().clave(QStringLiteral("ya|%1|").arg(id) + cargo.proximaFecha.value_or(QString()),
                                    [&] { return claveCobrarYaCargoAuto(cargo); });
        auto llamada = clavesCargoAuto().esperar(clave, api.cobrarYaCargoAutoCinta(id, clave));
        // A failure leaves from here as an exception and is announced by ejecutarAccionCargoAuto,
        // so the success message below is not reached.
        ResultadoCargoAutoCinta r = co_await llamada;
        AppSnackbar::exito(QStringLiteral("Se agregó el cargo del ") + diaMes, kTituloCargosAutoDlg);
        co_return r;
    }
    case A::adelantar: {
        GuardarCargoAuto<int> guardar = [respuesta, &api, cargo, id](int periodos) {
            std::function<QCoro::Task<ResultadoCargoAutoCinta>()> llamar = [&api, cargo, id, periodos] {
                // The number of periods is part of the identity: 3 periods give
                // "adelanto|7|3|2025-03-05", and changing to 4 in the open form is a different
                // charge with a different key. Retrying with 3 uses the same text again.
                const QString clave =
                    clavesCargoAuto().clave(QStringLiteral("adelanto|%1|%2|").arg(id).arg(periodos) +
                                                cargo.proximaFecha.value_or(QString()),
                                            [&] { return claveAdelantoCargoAuto(cargo, periodos); });
                return clavesCargoAuto().esperar(clave, api.adelantarCargoAutoCinta(id, clave, periodos));
            };
            return mandarCargoAutoDesdeFormulario(respuesta, std::move(llamar), kTituloCargosAutoDlg,
                                                  kFallaAccion);
        };
        auto dialogo = mostrarDialogoAdelantoCargoAuto(cargo, nullptr, std::move(guardar));
        co_await std::move(dialogo);
        // The number returned by the dialog is ignored. What decides is whether the server
        // answered; if the user cancelled, there is no reply and no message.
        if (!*respuesta) co_return std::nullopt;
        const ResultadoCargoAutoCinta& r = **respuesta;
        // The reply may come without a charge, and its label may be empty. In both cases the
        // message is left at "Adelanto agregado".
        const QString pagado = r.cargo ? r.cargo->etiquetaPagadoHasta() : QString();
        AppSnackbar::exito(pagado.isEmpty() ? QStringLiteral("Adelanto agregado")
                                            : QStringLiteral("Adelanto agregado. ") + pagado,
                           kTituloCargosAutoDlg);
        co_return r;
    }
    case A::saltar: {
        auto pregunta = confirmarCargoAuto(QStringLiteral("No se cobrará el ") + diaMes +
                                               QStringLiteral(". Los siguientes siguen normal."),
                                           QStringLiteral("Saltar"), QStringLiteral("Saltar próxima fecha"));
        // Without a yes the action ends with an empty result and the server is not called.
        if (!co_await std::move(pregunta)) co_return std::nullopt;
        auto llamada = api.saltarCargoAutoCinta(id);
        co_return co_await std::move(llamada);
    }
    case A::deshacerAdelanto: {
        auto pregunta = confirmarCargoAuto(
            QStringLiteral(
                "Se quita el renglón del adelanto de la Cinta y el cargo vuelve a cobrarse desde el "
                "primer periodo que cubría."),
            QStringLiteral("Deshacer"), QStringLiteral("Deshacer adelanto"));
        // Asks first because undoing also removes a line that is already in the Cinta.
        if (!co_await std::move(pregunta)) co_return std::nullopt;
        auto llamada = api.deshacerAdelantoCargoAutoCinta(id);
        co_return co_await std::move(llamada);
    }
    case A::editar: {
        GuardarCargoAuto<ResultadoCapturaCinta> guardar = [respuesta, &api,
                                                           id](ResultadoCapturaCinta captura) {
            std::function<QCoro::Task<ResultadoCargoAutoCinta>()> llamar = [&api, id, captura] {
                // Sends the typed text together with the concept and amount parsed from it, so the
                // three belong to the same capture.
                return api.editarCargoAutoCinta(
                    CargoAutoCambio{id, captura.texto, captura.concepto, captura.monto});
            };
            return mandarCargoAutoDesdeFormulario(respuesta, std::move(llamar), kTituloCargosAutoDlg,
                                                  kFallaAccion);
        };
        auto dialogo = pedirEdicionCargoAuto(cargo, nullptr, std::move(guardar));
        co_await std::move(dialogo);
        // Returned just as it stands: the server's reply if it was saved, or empty if the form was
        // closed without saving.
        co_return *respuesta;
    }
    case A::cancelar: {
        // With false the request goes out without asking, so it is the caller who must already
        // have the user's decision.
        if (confirmarCancelar) {
            // Only the wording depends on the pause: a paused charge is "terminated" and an active
            // one "cancelled", but both end in the same call.
            const bool pausado = cargo.esPausado();
            auto pregunta =
                confirmarCargoAuto(QStringLiteral("Ya no se agregará «") + cargo.descripcion() +
                                       QStringLiteral("» de ") + formatoMoneda(cargo.monto) +
                                       QStringLiteral(". Los renglones que ya están en la Cinta se quedan."),
                                   pausado ? QStringLiteral("Terminar") : QStringLiteral("Cancelar cargo"),
                                   pausado ? QStringLiteral("Terminar cargo automático")
                                           : QStringLiteral("Cancelar cargo automático"));
            if (!co_await std::move(pregunta)) co_return std::nullopt;
        }
        auto llamada = api.cancelarCargoAutoCinta(id);
        co_return co_await std::move(llamada);
    }
    case A::reanudar: {
        GuardarCargoAuto<QString> guardar = [respuesta, &api, id](QString nombre) {
            // The name already arrives trimmed and not empty, since pedirSubgrupoCargoAuto filters
            // it before calling the save function.
            std::function<QCoro::Task<ResultadoCargoAutoCinta>()> llamar = [&api, id, nombre] {
                return api.reanudarCargoAutoCinta(id, nombre);
            };
            return mandarCargoAutoDesdeFormulario(respuesta, std::move(llamar), kTituloCargosAutoDlg,
                                                  kFallaAccion);
        };
        auto dialogo = pedirSubgrupoCargoAuto(cargo, sugerencias, nullptr, std::move(guardar));
        const std::optional<QString> nombre = co_await std::move(dialogo);
        // Both are needed: the name for the message and the reply as the result. An empty name
        // closes the dialog without sending anything and ends here.
        if (!nombre || !*respuesta) co_return std::nullopt;
        const ResultadoCargoAutoCinta& r = **respuesta;
        AppSnackbar::exito(QStringLiteral("El cargo sigue en «") + *nombre + QStringLiteral("»"),
                           kTituloCargosAutoDlg);
        co_return r;
    }
    // Opening the Cinta is navigation and not a call to the server, so there is nothing to run;
    // whoever showed the menu has to handle this choice.
    case A::abrirCinta:
        co_return std::nullopt;
    }
    // Each case above returns by itself. This covers a value outside them, so that the coroutine
    // still ends with a result.
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<ResultadoCargoAutoCinta>> ejecutarAccionCargoAuto(AccionCargoAuto accion,
                                                                            CintaCargoAuto cargo,
                                                                            QStringList sugerencias,
                                                                            bool confirmarCancelar) {
    // Failures of the actions that call the server directly come out of this task as exceptions.
    // Those of the forms were already announced by mandarCargoAutoDesdeFormulario and do not get
    // here, so the user is not told twice.
    auto corrida = correrAccionCargoAuto(accion, std::move(cargo), std::move(sugerencias), confirmarCancelar);
    auto hecha = co_await intentar(corrida);
    if (hecha) co_return std::move(hecha).valor();
    avisarFallo(hecha,
                {.titulo = kTituloCargosAutoDlg, .siNo = kFallaAccion, .texto = TextoDeFallo::tecnico});
    // Empty means cancelled as well as failed. A caller that refreshes its data should do so when
    // there is a value and has no need to show an error of its own.
    co_return std::nullopt;
}

} // namespace nuvra
