/*
 * Sends real wheel events and measures real layouts to check two things: a value field reacts to
 * the wheel just when it has focus, and content taller than its window scrolls instead of being
 * squeezed or making the window grow. The data rows of the wheel test carry two functions, one
 * that makes the field and one that reads it, so a single body covers combo boxes, spin boxes and
 * dates. The menu and page body tests find their scroll areas by object name, so those names must
 * match the ones set in the widgets. Geometry that settles after the window appears is checked
 * with QTRY macros.
 */
#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "core/ui/app_modulo_responsive_scaffold.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/boton_modulo_menu.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <memory>

using namespace nuvra;

namespace {

// Un paso de la rueda hacia abajo sobre el centro del widget.
void ruedaAbajo(QWidget* w) {
    const QPointF centro = QPointF(w->rect().center());
    // The angle is in eighths of a degree: -120 is one notch of 15 degrees, and the minus sign
    // means down. The pixel delta is left empty, so the angle is what receivers have to go by.
    QWheelEvent e(centro, w->mapToGlobal(centro), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    // sendEvent delivers before returning, so callers can compare values on the next line. A wheel
    // event the field ignores is offered by Qt to its parents, and that is how it reaches the
    // scroll area.
    QCoreApplication::sendEvent(w, &e);
}

// Cada campo de valor con lo que su valor muestra.
struct CampoDeValor {
    // The row holds a factory and not a widget, so the field is made inside the test body, after
    // init() has reset the environment for that row.
    std::function<QWidget*()> crear;
    std::function<QString(QWidget*)> valor;
};

} // namespace

Q_DECLARE_METATYPE(CampoDeValor)

class PruebaRuedaYPaginasLargas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    // Un formulario largo con el campo a la mitad: sin foco la rueda desplaza la página y
    // deja el valor; con foco cambia el valor y la página se queda.
    void laRuedaSoloCambiaElCampoConFoco_data() {
        QTest::addColumn<CampoDeValor>("campo");
        const auto texto = [](QWidget* w) {
            if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
            // The unchecked cast holds because each row that is not a QComboBox makes a QSpinBox,
            // QDoubleSpinBox or QDateEdit, all derived from QAbstractSpinBox. A row of another
            // kind needs its own branch.
            return static_cast<QAbstractSpinBox*>(w)->text();
        };
        const auto lista = [](bool editable) {
            return [editable]() -> QWidget* {
                auto* c = new QComboBox;
                c->setEditable(editable);
                // The first item becomes current, so a step down has somewhere to go: G03 to I07.
                c->addItems({QStringLiteral("G03"), QStringLiteral("I07"), QStringLiteral("S01")});
                return c;
            };
        };
        QTest::newRow("lista desplegable") << CampoDeValor{lista(false), texto};
        QTest::newRow("lista editable") << CampoDeValor{lista(true), texto};
        QTest::newRow("entero") << CampoDeValor{[]() -> QWidget* {
                                                    auto* s = new QSpinBox;
                                                    // The start value sits inside the default range of 0
                                                    // to 99, since at the minimum a step down would
                                                    // change nothing.
                                                    s->setValue(5);
                                                    return s;
                                                },
                                                texto};
        QTest::newRow("decimal") << CampoDeValor{[]() -> QWidget* {
                                                     auto* s = new QDoubleSpinBox;
                                                     s->setValue(2.5);
                                                     return s;
                                                 },
                                                 texto};
        QTest::newRow("fecha") << CampoDeValor{
            []() -> QWidget* { return new QDateEdit(QDate(2026, 12, 15)); }, texto};
    }
    void laRuedaSoloCambiaElCampoConFoco() {
        QFETCH(CampoDeValor, campo);
        QScrollArea pagina;
        pagina.setWidgetResizable(true);
        auto* interior = new QWidget;
        auto* columna = new QVBoxLayout(interior);
        // El foco está en otro campo del formulario, arriba.
        auto* otro = new QLineEdit;
        columna->addWidget(otro);
        // The 600 px above and below make the page far taller than its 300 px window and leave
        // room to scroll down even once the field is in view.
        columna->addSpacing(600);
        QWidget* w = campo.crear();
        columna->addWidget(w);
        columna->addSpacing(600);
        pagina.setWidget(interior);
        pagina.resize(400, 300);
        pagina.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pagina));
        pagina.activateWindow();
        otro->setFocus();
        QTRY_VERIFY(otro->hasFocus());
        pagina.ensureWidgetVisible(w);
        // Qt gives these fields WheelFocus by default, where the wheel itself hands them focus.
        // StrongFocus keeps Tab and click but not the wheel.
        QCOMPARE(w->focusPolicy(), Qt::StrongFocus);
        const QString antes = campo.valor(w);
        QScrollBar* barra = pagina.verticalScrollBar();
        const int desplazado = barra->value();

        QVERIFY(!w->hasFocus());
        ruedaAbajo(w);
        QCOMPARE(campo.valor(w), antes);
        QVERIFY(barra->value() > desplazado);

        // The first turn moved the page, so the field is brought back into view and a new baseline
        // is taken. It is read before setFocus, so a jump caused by gaining focus would fail the
        // last comparison too.
        pagina.ensureWidgetVisible(w);
        const int conFoco = barra->value();
        w->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(w->hasFocus());
        ruedaAbajo(w);
        QVERIFY(campo.valor(w) != antes);
        QCOMPARE(barra->value(), conFoco);
    }

    // Doce entradas de menú en una ventana de 720 px: la tarjeta las deja enteras y la mitad
    // derecha se desplaza hasta la última; la ventana no crece.
    void elMenuLargoSeDesplazaSinApretar() {
        QList<QWidget*> entradas;
        for (int i = 0; i < 12; ++i)
            entradas << new BotonModuloMenu(
                {QStringLiteral("entrada%1").arg(i), QStringLiteral("Entrada %1").arg(i),
                 QStringLiteral("Una descripción que ocupa su renglón."), QStringLiteral("inventory_2")},
                [] {});
        AppModuloResponsiveScaffold menu({QStringLiteral("Almacén"),
                                          QStringLiteral("Almacén"),
                                          QStringLiteral("Todo lo del almacén."),
                                          entradas,
                                          {},
                                          nullptr});
        // A window cannot be resized below its minimum hint, so with a larger hint the resize to
        // 720 would be overruled.
        QVERIFY(menu.minimumSizeHint().height() < 720);
        menu.resize(1280, 720);
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QTRY_VERIFY(menu.escritorio());
        QCOMPARE(menu.size(), QSize(1280, 720));
        // Wrapped text needs more height the narrower it gets, so each entry is measured against
        // the height for the width it really received.
        for (QWidget* e : entradas)
            QVERIFY2(e->height() >=
                         (e->hasHeightForWidth() ? e->heightForWidth(e->width()) : e->sizeHint().height()),
                     qPrintable(e->objectName()));
        // QRect::bottom() is top + height - 1: an entry at 0 with height 80 ends at 79, and the
        // next may start at 80. Both rectangles must share a parent for this to mean anything.
        for (int i = 1; i < entradas.size(); ++i)
            QVERIFY(entradas[i]->geometry().top() >= entradas[i - 1]->geometry().bottom());
        auto* area = menu.findChild<QScrollArea*>(QStringLiteral("desplazableTarjetaModulo"));
        QVERIFY(area);
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        area->ensureWidgetVisible(entradas.last());
        QTRY_VERIFY(area->viewport()->rect().contains(
            entradas.last()->mapTo(area->viewport(), entradas.last()->rect().bottomLeft())));
    }

    // El cuerpo de página con un formulario más alto que la ventana: el formulario toma su
    // alto y se desplaza; con una lista que crece, la lista llena el alto sin desplazar.
    void elCuerpoDePaginaDesplazaLoQueNoCabe_data() {
        QTest::addColumn<bool>("creceEnVertical");
        QTest::newRow("formulario") << false;
        QTest::newRow("lista") << true;
    }
    void elCuerpoDePaginaDesplazaLoQueNoCabe() {
        QFETCH(bool, creceEnVertical);
        auto* contenido = new QWidget;
        auto* columna = new QVBoxLayout(contenido);
        // Twenty fields of at least 40 px add up to 800, more than the 600 px window. Four take
        // 160 and leave the rest to the list.
        for (int i = 0; i < (creceEnVertical ? 4 : 20); ++i) {
            auto* campo = new QSpinBox;
            campo->setMinimumHeight(40);
            columna->addWidget(campo);
        }
        if (creceEnVertical) {
            auto* lista = new QScrollArea;
            lista->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            columna->addWidget(lista, 1);
        }
        AppResponsivePageBody cuerpo(QStringLiteral("Datos"), QStringLiteral("Un formulario largo."),
                                     contenido);
        cuerpo.resize(1280, 600);
        cuerpo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuerpo));
        QCOMPARE(cuerpo.size(), QSize(1280, 600));
        auto* area = cuerpo.findChild<QScrollArea*>(QStringLiteral("desplazableCuerpoPagina"));
        QVERIFY(area);
        // One comparison serves both rows: the form must have a scroll range and the list must
        // have none.
        QTRY_COMPARE(area->verticalScrollBar()->maximum() > 0, !creceEnVertical);
        // The growing content has to fill the viewport exactly, less 48 px: in a viewport of 500
        // it measures 452. The form is just required not to fall below its own hint.
        if (creceEnVertical)
            QCOMPARE(contenido->height(), area->viewport()->height() - 48);
        else
            QVERIFY(contenido->height() >= contenido->sizeHint().height());
    }
};

NUVRA_PRUEBA(PruebaRuedaYPaginasLargas)
#include "prueba_rueda_y_paginas_largas.moc"
