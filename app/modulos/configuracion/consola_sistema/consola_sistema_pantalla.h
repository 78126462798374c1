#pragma once

#include "core/diagnostics/app_console_service.h"

#include <QList>
#include <QPointer>
#include <QTextCharFormat>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTextCursor;
class QTextEdit;

namespace nuvra {

class BotonIcono;
class ConsolaSistemaController;
class IndicadorCircular;

// Cómo se dibuja una entrada: la primera aparición de "[" + etiqueta + "]" de la primera
// línea va en negritas y en el color del nivel; lo demás, en el color base.
class _LineaTerminal {
public:
    static QColor colorNivel(AppConsoleLevel nivel);
    static QTextCharFormat formatoBase();
    // Escribe el texto de la entrada en el cursor, sin abrir bloque; los saltos de línea
    // quedan dentro del mismo bloque para que la entrada se seleccione entera.
    static void escribir(QTextCursor& cursor, const AppConsoleEntry& entrada);
};

// "/consola-sistema": la franja de estado, el registro (un documento de solo lectura, un
// bloque por entrada) y la barra de seis botones.
class ConsolaSistemaPantalla : public QWidget {
    Q_OBJECT
public:
    explicit ConsolaSistemaPantalla(QWidget* parent = nullptr);
    ~ConsolaSistemaPantalla() override;

    // Lo que muestra el registro: un bloque por entrada, en orden.
    QTextEdit* registro() const { return registro_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void sincronizarEntradas_();
    void reconstruir_(const QList<AppConsoleEntry>& entradas);
    void agregarBloque_(QTextCursor& cursor, const AppConsoleEntry& entrada, bool primero);
    void refrescarEstado_();

    QPointer<ConsolaSistemaController> c_;
    QLabel* estado_ = nullptr;
    QStackedWidget* pila_ = nullptr;
    QTextEdit* registro_ = nullptr;
    BotonIcono* descargar_ = nullptr;
    IndicadorCircular* girando_ = nullptr;
    BotonIcono* seguir_ = nullptr;
    QList<int> ids_;
    bool seguimientoPendiente_ = false;
};

} // namespace nuvra
