// The speeds and spans that the movement and shot commands and the conditions share: knock-back
// speeds, speeds that carry an object to a point (also while the view scrolls), wave motion and the
// spans of the distance conditions. The per-object motion is on cGameObj and cChara.
#pragma once

class cChara;

// Take-off speeds of a knock-back of nAmount half blocks along (dx, dy); nothing for an amount of 0,
// no speed for no direction.
void ImpactSpeeds(double* pVX, double* pVY, int nAmount, double dDX, double dDY);

// Speeds of magnitude dSpeed from one point to another, corrected for the scroll as the reference
// character moves with it or not; *pDir 2 right, 1 left, 0 neither. A negative speed without
// bStraight moves diagonally away. With bStopCheck, 1 when the point lies within one step.
int SpeedToward(double* pVX, double* pVY, int* pDir, const cChara* pRef, double dFromX, double dFromY,
                double dToX, double dToY, double dSpeed, int bRefFlag, int bStraight, int bStopCheck);
int SpeedTowardX(double* pVX, double* pVY, int* pDir, const cChara* pRef, double dFrom, double dTo,
                 double dSpeed, int bRefFlag, int bStopCheck);
int SpeedTowardY(double* pVX, double* pVY, int* pDir, const cChara* pRef, double dFrom, double dTo,
                 double dSpeed, int bRefFlag, int bStopCheck);

// Wave motion: the phase advances by dStep and wraps at 360 x N; the velocity, respectively the
// acceleration, at the phase before the step.
double WaveVelocity(double dAmplitude, double dFrequency, double* pPhase, double dStep, double dOffset);
double WaveAccel(double dAmplitude, double dFrequency, double* pPhase, double dStep, double dOffset);

// x / N / 60: a value per second as a value per sub-step.
double PerSubStepOfSecond(double dValue);

// The band of a distance condition on one axis: around the centre of [pos, pos + size), reaching
// nBack behind and nFront ahead.
struct cSpanArgs
{
    int m_nPos = 0;
    int m_nSize = 0;
    int m_nBack = 0;
    int m_nFront = 0;
    int m_bWhole = 0;
};

void SpanOf(int* pLow, int* pHigh, int nPos, int nSize, int nBack, int nFront, int bWhole);
// 1 when the band meets [otherLow + margin, otherHigh - margin].
int SpanMeets(const cSpanArgs& span, int nOtherLow, int nOtherHigh, int nMargin, int bVertical,
              const cChara& chara);
