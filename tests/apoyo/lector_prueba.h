#pragma once

#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "core/escaner/entrada_lector_teclado.h"

#include <QTest>
#include <QWindow>

// Las teclas de un lector de códigos y las de una persona, con el reloj falso marcando la
// pausa entre tecla y tecla: la decisión del lector depende solo de ese reloj, nunca de lo que
// tarde la máquina en entregarlas.
namespace nuvra::pruebas {

// Un lector, de 1 a 20 ms entre teclas; una persona, de 80 a 150.
inline constexpr int kPausaLectorMs = 3;
inline constexpr int kPausaPersonaMs = 120;

// El lector instalado en el proceso mientras vive: al irse, las teclas vuelven a pasar tal cual
// y no cambian las pruebas que siguen en el mismo programa.
class LectorInstalado {
public:
    LectorInstalado() { EntradaLectorTeclado::instalar(); }
    ~LectorInstalado() { delete EntradaLectorTeclado::actual(); }
    LectorInstalado(const LectorInstalado&) = delete;
    LectorInstalado& operator=(const LectorInstalado&) = delete;
};

// El código tecleado como lo manda un lector y su final (Enter o tabulador).
inline void escanearEnVentana(QWindow* ventana, RelojFalso& reloj, const QString& codigo,
                              Qt::Key final = Qt::Key_Return, int pausaMs = kPausaLectorMs) {
    reloj.avanzarMs(1000);
    for (const QChar c : codigo) {
        reloj.avanzarMs(pausaMs);
        QTest::keyClick(ventana, c.toLatin1());
    }
    reloj.avanzarMs(pausaMs);
    QTest::keyClick(ventana, final);
}

// Lo que teclea una persona; vencida la pausa, lo último retenido llega a su campo. Falso si
// no llegó.
inline bool teclearComoPersona(QWindow* ventana, RelojFalso& reloj, const QString& texto,
                               int pausaMs = kPausaPersonaMs) {
    for (const QChar c : texto) {
        reloj.avanzarMs(pausaMs);
        QTest::keyClick(ventana, c.toLatin1());
    }
    reloj.avanzarMs(pausaMs);
    auto* lector = EntradaLectorTeclado::actual();
    return !lector || hastaQue([lector] { return lector->teclasRetenidas() == 0; });
}

// Las filas de una tabla que solo cambia el final del escaneo, en la columna "final".
inline void filasFinalDeEscaneo() {
    QTest::addColumn<int>("final");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("tabulador") << int(Qt::Key_Tab);
}

// Una tecla de la persona que no es texto (Enter, una flecha, Esc), tras su pausa.
inline void teclaDePersona(QWindow* ventana, RelojFalso& reloj, Qt::Key tecla,
                           int pausaMs = kPausaPersonaMs) {
    reloj.avanzarMs(pausaMs);
    QTest::keyClick(ventana, tecla);
}

} // namespace nuvra::pruebas
